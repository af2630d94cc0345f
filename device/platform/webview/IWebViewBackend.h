#pragma once

#include "platform/webview/CacheMode.h"
#include "platform/webview/Color.h"
#include "platform/webview/ConsoleMessage.h"
#include "platform/webview/Payload.h"
#include "platform/webview/Rect.h"
#include "platform/webview/ScreenOrientation.h"
#include "platform/webview/TransitionEdge.h"

#include <functional>
#include <memory>
#include <string>

namespace Platform {

// The process-wide switches as they were when a view was created. A backend reads them once,
// when it makes its native view; later changes reach only views created later.
struct WebViewSettings {
    bool forwardConsole = false;     // the page's console output goes to the native log
    bool allowAutoPlay = false;      // media may play without a user gesture
    bool allowInlinePlay = false;    // media may play inside the page, not only full screen
    bool contentsDebugging = false;  // pages may be inspected remotely
    bool operator==(const WebViewSettings&) const = default;
};

// A navigation the page asked for, as the backend saw it before loading anything.
struct NavigationRequest {
    std::string url;
    // The page that asked for it: the page shown (the committed page, not one being loaded, so
    // that a page cannot speak for the page it is navigating to), or "" when the backend cannot
    // vouch that the frame which asked shows that page (a frame inside it, a new window).
    std::string pageUrl;
    // False when an iframe navigates: its own page is not known to the backend, only the main
    // frame's (`pageUrl`).
    bool mainFrame = true;
    // The key of the top document the backend vouches the request for ("" when it vouches for
    // none).
    std::string documentKey;
    // The navigation was started by the user (a tap or a key), not by script alone.
    bool userGesture = false;
};

// The one way back from a backend to its component. Every call comes on the main thread; none
// may come after IWebViewBackend::Shutdown has started. The component raises its events from
// these and does nothing once it is closing.
class IWebViewBackendSink {
public:
    // A main-frame load started (also for a navigation inside the page's history).
    virtual void PageStarted(const std::string& url) = 0;
    // The main-frame load ended; `statusCode` 0 when there was no HTTP response.
    virtual void PageFinished(int statusCode, const std::string& url) = 0;
    // The main-frame load failed, for whatever reason the engine had (network, refused port,
    // blocked scheme): the engine's error code as `resultCode` (never 0), its message as `data`
    // and, as `extra`, the URL that failed. The loading error event carries it as it is.
    virtual void LoadFailed(const Payload& failure) = 0;
    // A resource of the page (a script, a style sheet, an image, a frame's document) answered
    // 4xx/5xx (`statusCode`) or got no answer (0, with the engine's `message`). Not a page error:
    // the page goes on. Backends that cannot tell report nothing.
    virtual void ResourceFailed(int statusCode, const std::string& message, const std::string& url) {
        (void)statusCode, (void)message, (void)url;
    }
    virtual void OrientationChanged(ScreenOrientation orientation) = 0;
    // Whether a navigation to `url` would be a page message (one of the message schemes).
    virtual bool IsMessageUrl(const std::string& url) const = 0;
    // Asked for every navigation the page starts, in any frame. True: the component took it (a
    // page message, now raised; or a link for the system's handler, now opened or refused) and
    // the backend must not load it. The host's own loads are not asked about.
    virtual bool DecideNavigation(const NavigationRequest& request) = 0;
    // The page wrote to its console, or an error went uncaught.
    virtual void ConsoleMessageLogged(const ConsoleMessage& message) = 0;
    // The user asks to leave the view (the back key). True: the view closes; the component has
    // then shut the backend down before returning.
    virtual bool CloseRequested() = 0;

protected:
    ~IWebViewBackendSink() = default;
};

// What draws a web view and runs its page. The component forwards each operation here after
// checking it; a backend reports back only through the sink its factory was given.
//
// A new backend starts with the component's defaults: cache mode Default, not full screen, an
// empty frame, opaque white background, toolbar hidden, spinner while loading on, drag
// interaction and bounces on, shown false, host active.
class IWebViewBackend {
public:
    virtual ~IWebViewBackend() = default;

    // `url` is final: the component has already encoded it when asked to.
    virtual void Load(const std::string& url) = 0;
    // `completion` runs once, later, on the main thread (a backend may also run it at once),
    // with the value as text or a non-zero result code and the error text.
    virtual void EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) = 0;
    // `completion` runs on the main thread once the transition has taken `duration` seconds.
    virtual void Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) = 0;
    virtual void Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) = 0;
    // Places the view; the component calls it for a new frame and for each frame update.
    virtual void ApplyFrame(const Rect& frame) = 0;
    // The scene object was deactivated or activated: an inactive view is not drawn, whatever
    // Show and Hide said.
    virtual void SetHostActive(bool active) = 0;

    virtual void SetCacheMode(CacheMode mode) = 0;
    virtual void SetFullScreen(bool fullScreen) = 0;
    virtual void SetBackgroundColor(const Color& color) = 0;
    virtual void SetEmbeddedToolbarShown(bool shown) = 0;
    virtual void SetSpinnerWhileLoading(bool enabled) = 0;
    virtual void SetDragInteractionEnabled(bool enabled) = 0;
    virtual void SetBouncesEnabled(bool enabled) = 0;

    virtual bool CanGoBack() const = 0;
    virtual void GoBack() = 0;
    virtual void CleanCache() = 0;
    // The URL of the page now shown ("" before the first load).
    virtual std::string Url() const = 0;

    // Called at the start of every engine frame, for backends that keep time on the frame clock.
    virtual void Tick() {}
    // The component is closing or destroyed: release the native view and call the sink no
    // more. Pending completions are dropped. Called once.
    virtual void Shutdown() = 0;
};

// Makes the backend of one new view. The sink outlives the backend; the settings are a copy.
using WebViewBackendFactory =
    std::function<std::unique_ptr<IWebViewBackend>(IWebViewBackendSink& sink, const WebViewSettings& settings)>;

}  // namespace Platform
