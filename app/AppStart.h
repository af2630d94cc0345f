#pragma once

#include "app/AppSettings.h"
#include "app/TrustedOrigins.h"

#include "engine/Behaviour.h"
#include "engine/Json.h"
#include "engine/Object.h"

#include "platform/webview/Message.h"
#include "platform/webview/WebView.h"

#include <functional>
#include <memory>
#include <string>

// The app's entry behaviour: sets up the window, creates the one full-screen web view, has the
// SDK initialised through the facade, loads and shows the game portal, handles back presses,
// focus, pause and load errors, and bridges page messages to the SDK facade.
class AppStart final : public Engine::Behaviour {
public:
    static constexpr float DOUBLE_BACK_PRESS_TIMEOUT = 2.0f;

    const Engine::Handle<Platform::WebView>& WebView() const { return webView; }

protected:
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    class AlertDialogListener;

    void SetUpWindow();
    void ShowWebView();
    void ResizeWebView();
    void ShowLoadErrorDialog();
    void ShowAndroidAlertDialog(const std::string& title, const std::string& message, const std::string& buttonText,
                                std::function<void()> onOk);
    static void CloseApplication();
    void LoadPortal();

    void OnPageFinished(int statusCode, const std::string& url);
    bool OnShouldClose();
    void OnPageError(int errorCode, const std::string& errorMessage);

    // The page message bridge.
    void OnMessageReceived(const Platform::Message& message);
    void Dispatch(const std::string& method, const Engine::Json::Value& parameters);
    void HandleLogin(const std::string& callbackName);
    void HandleLogout(const std::string& callbackName);
    void HandlePay(const Engine::Json::Value& payJsonData);
    // The login and logout replies; without a callback name only the note is logged.
    static void AnswerAuthRequest(const Engine::Handle<AppStart>& host, const std::string& callbackName,
                                  const std::exception_ptr& failure, Engine::Json::Value successReply,
                                  const char* successNote, const char* failureNote);
    void OpenExternalBrowser(const std::string& url);
    // Runs window.<callback>('<json>') in the page, if a trusted page is still shown.
    void Reply(const std::string& callbackName, const std::string& json);
    Engine::Handle<AppStart> Self();

    Engine::Handle<Platform::WebView> webView;
    bool isWebViewShown = false;
    float lastBackPressTime = 0.0f;
    AppShell::AppSettings m_settings;
    AppShell::TrustedOrigins m_trustedOrigins;
};
