#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/WeakSelf.h"
#include "platform/webview/Color.h"
#include "platform/webview/Message.h"
#include "platform/webview/Payload.h"
#include "platform/webview/Rect.h"
#include "platform/webview/ScreenOrientation.h"
#include "platform/webview/WebView.h"
#include "shared/webview/IVeylWebView.h"
#include "shared/webview/VeylEvent.h"

#include <map>
#include <memory>
#include <string>

namespace Norvane_SDK::WebView {

// Shows web content in one web view component on a scene object of its own ("WebPaneInstance"),
// replaced whenever a URL is opened without keeping the instance. A game page (one that defines
// `gameSDK`) is shown only once it is ready. Main thread only, except subscribing and
// unsubscribing, which are safe from any thread.
//
// The asynchronous flows run as routines of the runtime. They hold only a weak token of the
// wrapper and end quietly once the wrapper is gone; destroying the wrapper disposes its view.
// Each flow belongs to the component it started on and ends quietly once another component has
// replaced that one: a slow page's timeout never tears down its successor, and a script queued
// for one page never runs in the next. Without a component, `Url` is the empty text.
class WebPaneImpl : public IVeylWebView {
public:
    WebPaneImpl();
    ~WebPaneImpl() override;
    WebPaneImpl(const WebPaneImpl&) = delete;
    WebPaneImpl& operator=(const WebPaneImpl&) = delete;

    static constexpr const char* INSTANCE_NAME = "WebPaneInstance";
    static constexpr const char* READINESS_PROBE = "typeof gameSDK";
    static constexpr const char* READY_ANSWER = "object";
    static constexpr int PROBE_INTERVAL_MS = 100;
    static constexpr float ELAPSED_STEP = 0.1f;
    static constexpr int READINESS_TIMEOUT = 10;
    static constexpr float SHOW_DURATION = 0.4f;

    std::string Url() const override;

    using IVeylWebView::AddOnLoadCompleted;
    using IVeylWebView::AddOnMessageReceived;
    using IVeylWebView::AddOnWebViewClosed;
    void AddOnLoadCompleted(SubscriptionKey key, LoadCompletedAction handler) override;
    bool RemoveOnLoadCompleted(SubscriptionKey key) override;
    void AddOnMessageReceived(SubscriptionKey key, MessageAction handler) override;
    bool RemoveOnMessageReceived(SubscriptionKey key) override;
    void AddOnWebViewClosed(SubscriptionKey key, WebViewClosedAction handler) override;
    bool RemoveOnWebViewClosed(SubscriptionKey key) override;

    // Sizes must be finite and not negative.
    void SetSize(const Platform::Rect& rect) override;
    // Used by the zoom script of the next game page opened; nothing is sent now.
    void SetZoom(float zoom) override;
    // Returns at once; the flow goes on in the background and reports its failures itself.
    void OpenUrl(const std::string& url, bool external = false, bool keepInstance = false) override;
    // Returns at once; on a game page the script waits until the page is ready.
    void ExecuteJs(const std::string& js, ScriptCallback callback = {}) override;
    // Neither raises OnWebViewClosed.
    void Close() override;
    void Dispose() override;

    // "document.body.style.zoom = '<zoom>';" with the zoom in its shortest decimal form.
    static std::string ZoomScript(float zoom);

protected:
    using ViewHandle = Engine::Handle<Platform::WebView>;

    std::string GetCurrentUrl() const;
    // The wrapper writes no informational output.
    static void Log(const std::string& message);
    static void LogError(const std::string& message);
    static void LogFailure(const std::exception_ptr& error);

    // Hides, detaches and forgets the component now; destroys its scene object a frame later.
    void DestroyWebViewInstance();
    Engine::Task<void> CreateWebViewInstance(bool keepInstance = false);
    // Completes when the page is ready or the timeout has torn the component down, or quietly
    // once another component has replaced `view`; fails only when a step fails (e.g. no
    // component left to probe). Without `view`, waits for the current component.
    Engine::Task<void> WaitPageLoaded();
    Engine::Task<void> WaitPageLoaded(ViewHandle view);

    void PageStartedHandler(ViewHandle view, const std::string& url);
    void PageFinishedHandler(ViewHandle view, int statusCode, const std::string& url);
    void LoadingErrorReceivedHandler(ViewHandle view, int errorCode, const std::string& message,
                                     const Platform::Payload& payload);
    void MessageReceivedHandler(ViewHandle view, const Platform::Message& message);
    void OrientationChangedHandler(ViewHandle view, Platform::ScreenOrientation orientation);
    bool ShouldCloseHandler(ViewHandle view);

    VeylEvent<> OnLoadCompleted;
    VeylEvent<const std::string&, const std::map<std::string, std::string>&> OnMessageReceived;
    VeylEvent<> OnWebViewClosed;
    bool _isInited = false;
    ViewHandle _instance;
    Platform::Rect _frameSize{0.0f, 0.0f, 0.0f, 0.0f};
    float _frameZoom = 0.0f;
    Platform::Color _backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool _external = false;

private:
    // Routines and the component's handlers hold the wrapper through one of these.
    using AliveToken = Engine::WeakSelf<WebPaneImpl>::Ref;

    // The ids of the handlers attached to one component, for detaching them again.
    struct AttachedHandlers {
        ViewHandle view;
        int pageStarted = 0;
        int pageFinished = 0;
        int loadingError = 0;
        int messageReceived = 0;
        int orientationChanged = 0;
        int shouldClose = 0;
    };

    void Configure(const ViewHandle& view);
    void AttachHandlers(const ViewHandle& view);
    void DetachHandlers(const ViewHandle& view);
    // The component in `_instance`; throws when there is none (the liveness test).
    const ViewHandle& RequireInstance(const char* operation) const;
    // Whether another component has taken the place of `view`.
    bool IsReplaced(const ViewHandle& view) const;
    // The part of CreateWebViewInstance before its frame: the component the flow goes on with.
    ViewHandle CreateWebViewInstanceNow(bool keepInstance);

    Engine::Task<void> OpenUrlFlow(std::string url, bool external, bool keepInstance);
    Engine::Task<void> ExecuteJsFlow(ViewHandle view, std::string js, ScriptCallback callback);
    static Engine::Task<void> DestroyLater(Engine::Handle<Engine::GameObject> object);

    AttachedHandlers m_attached;
    Engine::WeakSelf<WebPaneImpl> m_self;
};

}  // namespace Norvane_SDK::WebView
