#pragma once

#include "platform/webview/IWebViewBackend.h"
#include "platform/webview/WebView.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// A web view drawn by WebKitGTK inside the host's window. The host gives every view the same
// GtkFixed (the "screen"); the frame is the widget's position and size in it. All signals
// arrive on the GTK main thread, which is the engine's main thread.
class WebKitGtkBackend final : public IWebViewBackend {
public:
    WebKitGtkBackend(WebView& owner, GtkFixed* screen);
    ~WebKitGtkBackend() override;
    WebKitGtkBackend(const WebKitGtkBackend&) = delete;
    WebKitGtkBackend& operator=(const WebKitGtkBackend&) = delete;

    // The factory a host installs with WebView::SetBackendFactory.
    static WebView::BackendFactory Factory(GtkFixed* screen);

    // The back key: asks the newest shown view whether it should close. Returns false when no
    // view is shown.
    static bool SendBackKey();
    // The live backends, oldest first.
    static std::vector<WebKitGtkBackend*> Live();
    // Sees every page message the views intercept and every script they run, for a host that
    // prints the traffic: "message" (URL), "script" (text), "finished" (status code) and
    // "error" (code and message), each with the page's URL.
    using Trace = std::function<void(const std::string& kind, const std::string& text, const std::string& pageUrl)>;
    static void SetTrace(Trace trace);
    // The one web context of the process: ephemeral, so runs share no cookies or storage.
    static WebKitWebContext* Context();

    void Load(const std::string& url) override;
    void EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) override;
    void Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) override;
    void Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) override;
    void ApplyFrame(const Rect& frame) override;
    void SetHostActive(bool active) override;

    void SetCacheMode(CacheMode mode) override;
    void SetFullScreen(bool fullScreen) override;
    void SetBackgroundColor(const Color& color) override;
    // No native toolbar, spinner or bounce exists on the desktop; the values are kept only.
    void SetEmbeddedToolbarShown(bool) override {}
    void SetSpinnerWhileLoading(bool) override {}
    void SetDragInteractionEnabled(bool) override {}
    void SetBouncesEnabled(bool) override {}

    bool CanGoBack() const override;
    void GoBack() override;
    void CleanCache() override;
    std::string Url() const override;
    void Shutdown() override;

    // Null after shutdown.
    WebKitWebView* NativeView() const { return m_view; }
    bool Visible() const { return m_visible; }

private:
    struct Transition;

    void ConnectSignals();
    void ApplyVisibility();
    void StartTransition(bool showing, bool fade, TransitionEdge edge, float duration,
                         std::function<void()> completion);
    void StepTransition();
    void FinishTransition();
    void PlaceWidget(double slideProgress);

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer self);
    static void OnUriChanged(GObject*, GParamSpec*, gpointer self);

    WebView& m_owner;
    GtkFixed* m_screen;
    WebKitWebView* m_view = nullptr;
    std::vector<gulong> m_handlers;
    GCancellable* m_cancellable = nullptr;
    // Completions hold this weakly, so a late callback after shutdown does nothing.
    std::shared_ptr<WebKitGtkBackend*> m_alive;

    CacheMode m_cacheMode = CacheMode::Default;
    Rect m_frame;
    bool m_shown = false;
    bool m_hostActive = true;
    bool m_visible = false;
    // The page shown: the committed URI, not the one being loaded, so that a page cannot
    // speak for the page it is navigating to.
    std::string m_committedUri;
    bool m_provisional = false;
    bool m_loadFailed = false;
    std::unique_ptr<Transition> m_transition;
    guint m_transitionSource = 0;
};

}  // namespace Platform
