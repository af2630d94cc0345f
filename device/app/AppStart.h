#pragma once

#include "app/AppSettings.h"
#include "app/PageBridge.h"
#include "app/PageTraffic.h"

#include "engine/Behaviour.h"
#include "engine/Object.h"

#include "platform/webview/WebView.h"

#include <memory>
#include <string>

// The app's entry behaviour: sets up the window, creates the one full-screen web view, has the
// SDK initialised through the facade, loads and shows the game portal, handles back presses,
// focus, pause and load errors, and bridges page messages to the SDK facade.
class AppStart final : public Engine::Behaviour {
public:
    static constexpr float DOUBLE_BACK_PRESS_TIMEOUT = 2.0f;
    // The reason given to a purchase that ends because a new page replaced the one that made it.
    static constexpr const char* PAGE_REPLACED = "the page that started it was replaced or reloaded";

    const Engine::Handle<Platform::WebView>& WebView() const { return webView; }
    // The page messages and replies, for the host to watch; subscribe before the first frame to
    // see every message.
    AppShell::PageTraffic& Traffic() { return m_bridge->Traffic(); }

protected:
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    // A rotation or a resized window: the view fills the new screen.
    void OnScreenSizeChanged(int width, int height) override;
    void OnDestroy() override;

private:
    void ShowWebView();
    void ResizeWebView();
    void ShowLoadErrorDialog();
    static void CloseApplication();
    void LoadPortal();

    void OnPageFinished(int statusCode, const std::string& url);
    bool OnShouldClose();
    void OnPageError(int errorCode, const std::string& errorMessage);

    Engine::Handle<AppStart> Self();

    Engine::Handle<Platform::WebView> webView;
    bool isWebViewShown = false;
    float lastBackPressTime = 0.0f;
    AppShell::AppSettings m_settings;
    std::shared_ptr<AppShell::PageBridge> m_bridge = std::make_shared<AppShell::PageBridge>();
};
