#pragma once

#include "engine/WeakSelf.h"
#include "platform/webview/FrameKeyGate.h"
#include "platform/webview/IWebViewBackend.h"
#include "webkitgtk/GLibPtr.h"
#include "webkitgtk/GLibSignal.h"
#include "webkitgtk/WebKitGtkPresenter.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

namespace Platform {

class WebKitGtkScreen;

// A web view drawn by WebKitGTK inside the host's screen (WebKitGtkScreen); the frame is the
// widget's position and size in it. All signals arrive on the GTK main thread, which is the
// engine's main thread; each is turned into a call of the component's sink.
class WebKitGtkBackend final : public IWebViewBackend {
public:
    WebKitGtkBackend(IWebViewBackendSink& sink, const WebViewSettings& settings, WebKitGtkScreen& screen);
    ~WebKitGtkBackend() override;
    WebKitGtkBackend(const WebKitGtkBackend&) = delete;
    WebKitGtkBackend& operator=(const WebKitGtkBackend&) = delete;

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

    bool Visible() const { return m_presenter && m_presenter->Visible(); }
    // The back key reached this view.
    void PressBack();
    // The origins of the frames of another origin the page shown holds or has held.
    const std::vector<std::string>& ForeignFrameOrigins() const { return m_foreignFrames; }
    // The widget that draws the page; null once shut down.
    WebKitWebView* View() const { return m_view.get(); }

private:
    void ConnectSignals();
    void InstallPageScripts();
    // The key the next top-level document gets, given as a document-start script rather than
    // evaluated at commit: WebKit turns any evaluation's result into a value of a JavaScript
    // VM of this process, which it starts for the first (some 6 MiB resident).
    void InstallNextFrameKey();
    // The backend's word on which document sent a navigation: the page shown and its key, or
    // nothing; decided when WebKit asks, never later.
    NavigationRequest Vouch(const std::string& url, bool newWindow, bool userGesture) const;
    // A frame's main resource arrived: a frame of another origin marks the top document.
    void OnFrameResponse(WebKitResponsePolicyDecision* decision);
    // WebKit refused the load for its own reasons and shows a blank page instead.
    void ReportRefusedLoad(const std::string& url);

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer self);
    static void OnUriChanged(GObject*, GParamSpec*, gpointer self);
    static void OnConsolePost(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
    // Each resource of the page but the main one is watched until it finishes.
    static void OnResourceLoadStarted(WebKitWebView*, WebKitWebResource*, WebKitURIRequest*, gpointer self);

    IWebViewBackendSink& m_sink;
    WebKitGtkScreen& m_screen;
    // Null once shut down: what the backend's own calls check (late callbacks watch m_self).
    GLibPtr<WebKitWebView> m_view;
    GLibPtr<WebKitUserContentManager> m_content;
    // After the objects they are connected to, so they go first.
    GLibSignal m_consoleHandler;
    std::vector<GLibSignal> m_handlers;
    std::unique_ptr<WebKitGtkPresenter> m_presenter;
    GLibPtr<GCancellable> m_cancellable;
    // Completions watch this, so a late callback after shutdown does nothing.
    Engine::WeakSelf<WebKitGtkBackend> m_self{this};

    CacheMode m_cacheMode = CacheMode::Default;
    // The page shown: the committed URI, not the one being loaded, so that a page cannot
    // speak for the page it is navigating to.
    std::string m_committedUri;
    bool m_provisional = false;
    bool m_loadFailed = false;
    // The address a main-frame load started with, to tell a load WebKit refused silently.
    std::string m_startedUri;
    // The host's own load, which is not the page's navigation.
    std::string m_hostLoad;
    // The page shown had it from its first script on; a message that carries it comes from that
    // page or a frame of its origin. A new page gets a new key: m_nextFrameKey, whose script
    // is installed for the next document until a commit takes it.
    FrameKeyGate m_frameKey;
    std::string m_nextFrameKey;
    GLibPtr<WebKitUserScript, webkit_user_script_unref> m_frameKeyScript;
    GLibPtr<WebKitUserScript, webkit_user_script_unref> m_announcementScript;
    // A back/forward navigation may show a page as it was left, with the key of its first showing.
    bool m_backForward = false;
    // The origin of the top document ("" when opaque), and the origins of the frames of another
    // origin it holds or has held: a frame stays foreign for the life of the top document,
    // whatever it later navigates to, and the mark goes only with a new top document.
    std::string m_topOrigin;
    std::vector<std::string> m_foreignFrames;
};

}  // namespace Platform
