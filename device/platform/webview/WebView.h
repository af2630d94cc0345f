#pragma once

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/WeakSelf.h"
#include "platform/webview/CacheMode.h"
#include "platform/webview/Color.h"
#include "platform/webview/IWebViewBackend.h"
#include "platform/webview/Message.h"
#include "platform/webview/Payload.h"
#include "platform/webview/Rect.h"
#include "platform/webview/ScreenOrientation.h"
#include "platform/webview/SystemLinkRequest.h"
#include "platform/webview/TransitionEdge.h"
#include "platform/webview/WebViewEnvironment.h"
#include "platform/webview/WebViewEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// An embedded web view attached to a scene object. It checks and forwards every operation to
// its backend (made by the runtime's backend factory), turns what the backend reports through
// its sink into events for its subscribers, and recognises page messages among the page's
// navigations. Main thread only.
class WebView final : public Engine::Behaviour, private IWebViewBackendSink {
public:
    using BackendFactory = WebViewBackendFactory;

    using PageStartedEvent = WebViewEvent<void(Engine::Handle<WebView> view, const std::string& url)>;
    using PageFinishedEvent = WebViewEvent<void(Engine::Handle<WebView> view, int statusCode, const std::string& url)>;
    using PageErrorEvent = WebViewEvent<void(Engine::Handle<WebView> view, int errorCode, const std::string& message)>;
    using LoadingErrorEvent = WebViewEvent<void(Engine::Handle<WebView> view, int errorCode, const std::string& message,
                                                const Payload& payload)>;
    using MessageReceivedEvent = WebViewEvent<void(Engine::Handle<WebView> view, const Message& message)>;
    using OrientationChangedEvent = WebViewEvent<void(Engine::Handle<WebView> view, ScreenOrientation orientation)>;
    using ShouldCloseEvent = WebViewEvent<bool(Engine::Handle<WebView> view)>;
    using ConsoleMessageEvent = WebViewEvent<void(Engine::Handle<WebView> view, const ConsoleMessage& message)>;
    using SystemLinkRequestedEvent =
        WebViewEvent<void(Engine::Handle<WebView> view, const SystemLinkRequest& request)>;

    static constexpr const char* DEFAULT_MESSAGE_SCHEME = "webpane";

    // The backend every new web view of the current runtime gets; returns the previous factory.
    // Without one, attaching a web view fails.
    static BackendFactory SetBackendFactory(BackendFactory factory);
    static bool HasBackendFactory();

    // Switches for every view of the current runtime, handed to a backend when it creates its
    // view. All off by default.
    static void SetForwardWebConsoleToNativeOutput(bool enabled);
    static bool ForwardWebConsoleToNativeOutput();
    static void SetAllowAutoPlay(bool enabled);  // media may play without a user gesture
    static bool AllowAutoPlay();
    static void SetAllowInlinePlay(bool enabled);
    static bool AllowInlinePlay();
    static void SetEnableWebContentsDebugging(bool enabled);  // remote inspection of pages
    static bool WebContentsDebuggingEnabled();
    static void ResetGlobalSettings();

    // Throws Engine::InvalidOperationException when no backend factory is set or it gives none.
    WebView();
    ~WebView() override;

    // Settings; each is forwarded to the backend at once.
    void SetCacheMode(CacheMode mode);
    CacheMode GetCacheMode() const { return m_cacheMode; }
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const { return m_fullScreen; }
    // Setting the frame applies it. Sizes must be finite and not negative.
    void SetFrame(const Rect& frame);
    const Rect& Frame() const { return m_frame; }
    // Applies the frame again, e.g. after the window or the screen changed.
    void UpdateFrame();
    void SetBackgroundColor(const Color& color);
    const Color& BackgroundColor() const { return m_backgroundColor; }
    void SetEmbeddedToolbarShown(bool shown);
    bool EmbeddedToolbarShown() const { return m_toolbarShown; }
    void SetSpinnerWhileLoading(bool enabled);
    bool SpinnerWhileLoading() const { return m_spinnerWhileLoading; }
    void SetDragInteractionEnabled(bool enabled);
    bool DragInteractionEnabled() const { return m_dragInteraction; }
    void SetBouncesEnabled(bool enabled);
    bool BouncesEnabled() const { return m_bounces; }
    // The schemes whose navigations are page messages; at least one, stored in lower case.
    void SetMessageSchemes(std::vector<std::string> schemes);
    const std::vector<std::string>& MessageSchemes() const { return m_messageSchemes; }

    // Loads `url`, percent-encoding what a URL may not hold unless `skipEncoding`.
    void Load(const std::string& url, bool skipEncoding = false);
    // The completion runs when the transition has ended (inside the failure boundary).
    void Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion = {});
    void Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion = {});
    bool CanGoBack() const;
    void GoBack();
    void CleanCache();
    // Runs `script` in the page. The completion gets the result (data = the value as text) or,
    // for a failed evaluation, a non-zero result code and the error text. It runs later on the
    // main thread, inside the failure boundary, and not at all if the view closes first.
    void EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion = {});
    // The URL of the page now shown; after closing, the last one.
    std::string Url() const;
    // Shown, not hidden since, not closed, and its scene object active.
    bool IsShown() const;
    bool IsClosing() const { return m_closing; }

    PageStartedEvent& OnPageStarted() { return m_pageStarted; }
    PageFinishedEvent& OnPageFinished() { return m_pageFinished; }
    PageErrorEvent& OnPageErrorReceived() { return m_pageError; }
    LoadingErrorEvent& OnLoadingErrorReceived() { return m_loadingError; }
    MessageReceivedEvent& OnMessageReceived() { return m_messageReceived; }
    OrientationChangedEvent& OnOrientationChanged() { return m_orientationChanged; }
    // Asked when the user wants to leave the view (the back key on Android).
    ShouldCloseEvent& OnShouldClose() { return m_shouldClose; }
    // The page's console output and uncaught errors, where the backend can capture them.
    ConsoleMessageEvent& OnConsoleMessage() { return m_consoleMessage; }
    // The page asked for a link for the system's handler (one IsSystemLink allows). The view
    // opens nothing itself: a subscriber decides whether the page may and opens it.
    SystemLinkRequestedEvent& OnSystemLinkRequested() { return m_systemLinkRequested; }

protected:
    void OnEnable() override { SyncHostActive(); }
    void OnDisable() override { SyncHostActive(); }
    void OnDestroy() override;

private:
    // Tests reach the scripted backend of a view.
    friend class ScriptedWebViewBackend;

    // IWebViewBackendSink. Each raises its event to every subscriber, inside the failure
    // boundary per subscriber; nothing is raised once the view is closing.
    void PageStarted(const std::string& url) override;
    void PageFinished(int statusCode, const std::string& url) override;
    // One failure raises both the page error and the loading error events.
    void LoadFailed(const Payload& failure) override;
    void ResourceFailed(int statusCode, const std::string& message, const std::string& url) override;
    void OrientationChanged(ScreenOrientation orientation) override;
    bool IsMessageUrl(const std::string& url) const override;
    // A page message is raised; a scheme the view does not show is raised as a system link
    // request when IsSystemLink allows it and is dropped otherwise.
    bool DecideNavigation(const NavigationRequest& request) override;
    void ConsoleMessageLogged(const ConsoleMessage& message) override;
    // Asks every should-close subscriber; the view closes only if all say yes (no subscriber
    // counts as yes; a failing subscriber as no). Closing destroys this component at the end
    // of the frame; its scene object stays.
    bool CloseRequested() override;

    Engine::Handle<WebView> Self();
    void Trace(WebViewTrafficKind kind, int code, const std::string& text, const std::string& pageUrl);
    void ThrowIfClosed(const char* operation) const;
    void OnFrame();
    // Tells the backend at once when the scene object was activated or deactivated.
    void SyncHostActive();
    void ShutdownBackend();
    template <class F>
    std::function<void()> Guarded(F completion);

    WebViewEnvironment* m_environment;
    std::unique_ptr<IWebViewBackend> m_backend;
    bool m_backendShutDown = false;
    std::string m_lastUrl;
    bool m_closing = false;
    bool m_shown = false;
    bool m_hostActive = true;
    int m_frameHookId = 0;
    Engine::WeakSelf<WebView> m_self{this};

    CacheMode m_cacheMode = CacheMode::Default;
    bool m_fullScreen = false;
    Rect m_frame;
    Color m_backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_toolbarShown = false;
    bool m_spinnerWhileLoading = true;
    bool m_dragInteraction = true;
    bool m_bounces = true;
    std::vector<std::string> m_messageSchemes{DEFAULT_MESSAGE_SCHEME};

    PageStartedEvent m_pageStarted;
    PageFinishedEvent m_pageFinished;
    PageErrorEvent m_pageError;
    LoadingErrorEvent m_loadingError;
    MessageReceivedEvent m_messageReceived;
    OrientationChangedEvent m_orientationChanged;
    ShouldCloseEvent m_shouldClose;
    ConsoleMessageEvent m_consoleMessage;
    SystemLinkRequestedEvent m_systemLinkRequested;
};

}  // namespace Platform
