#pragma once

#include "platform/webview/CacheMode.h"
#include "platform/webview/Color.h"
#include "platform/webview/Payload.h"
#include "platform/webview/Rect.h"
#include "platform/webview/TransitionEdge.h"

#include <functional>
#include <string>

namespace Platform {

// What draws a web view and runs its page. The component forwards each operation here after
// checking it; a backend reports back by calling the component's backend-facing operations
// (WebView::RaisePageStarted, HandleNavigation, RequestClose, ...), always on the main thread.
//
// A new backend starts with the component's defaults: cache mode Default, not full screen, an
// empty frame, opaque white background, toolbar hidden, spinner while loading on, drag
// interaction and bounces on, shown false, host active.
class IWebViewBackend {
public:
    virtual ~IWebViewBackend() = default;

    // `url` is final: the component has already encoded it when asked to.
    virtual void Load(const std::string& url) = 0;
    // `completion` runs once, later, on the main thread (a backend may also run it at once).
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
    // The component is closing or destroyed: release the native view and raise nothing more.
    // Pending completions are dropped. Called once.
    virtual void Shutdown() = 0;
};

}  // namespace Platform
