#pragma once

#include "engine/Badge.h"
#include "engine/WeakSelf.h"
#include "platform/java/GlobalRef.h"
#include "platform/webview/FrameKeyGate.h"
#include "platform/webview/IWebViewBackend.h"
#include "platform/webview/ViewTransition.h"
#include "platform/webview/android/AndroidWebViews.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Platform {

class AndroidViewSet;
class AndroidWebViewChannel;
class AndroidWebViewNatives;

// A web view drawn by android.webkit.WebView, reached through JNI. The view lives in a
// FrameLayout of its own added to the activity's content; the frame is its size and margins.
// Every view call runs on the activity's UI thread (Activity.runOnUiThread); the view's
// reports come on that thread through engine.bridge.NativeWebViewClient and reach the sink on
// the engine's main thread. On a device both are the same thread and nothing waits; elsewhere
// reports are queued for the next frame, and a navigation question waits for the main
// thread's answer.
class AndroidWebViewBackend final : public IWebViewBackend {
public:
    AndroidWebViewBackend(IWebViewBackendSink& sink, const WebViewSettings& settings, Java::GlobalRef activity,
                          std::shared_ptr<AndroidWebViews::LiveList> live);
    ~AndroidWebViewBackend() override;
    AndroidWebViewBackend(const AndroidWebViewBackend&) = delete;
    AndroidWebViewBackend& operator=(const AndroidWebViewBackend&) = delete;

    void Load(const std::string& url) override;
    void EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) override;
    void Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) override;
    void Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) override;
    void ApplyFrame(const Rect& frame) override;
    void SetHostActive(bool active) override;

    void SetCacheMode(CacheMode mode) override;
    // The frame places the view; the activity's window is full screen or not by its theme.
    void SetFullScreen(bool) override {}
    void SetBackgroundColor(const Color& color) override;
    // Android's web view has no toolbar, spinner or bounce of its own; the values are kept only.
    void SetEmbeddedToolbarShown(bool) override {}
    void SetSpinnerWhileLoading(bool) override {}
    void SetDragInteractionEnabled(bool) override {}
    void SetBouncesEnabled(bool) override {}

    bool CanGoBack() const override { return m_canGoBack; }
    void GoBack() override;
    void CleanCache() override;
    std::string Url() const override { return m_url; }
    void Shutdown() override;

    bool Visible() const { return m_transition.Visible(); }
    // Runs what the view reported for the main thread now, not at the next frame (for a main
    // thread that waits for the UI thread, which may itself wait for these).
    void RunPendingReports();
    // The back key reached this view.
    bool RequestClose();

    // What the client reported, on the main thread; the natives alone hand these on.
    using NativesKey = Engine::Badge<AndroidWebViewNatives>;
    void OnPageStarted(NativesKey, const std::string& url);
    void OnHistoryChanged(NativesKey, const std::string& url, bool canGoBack);
    void OnPageFinished(NativesKey, const std::string& url, bool canGoBack);
    void OnLoadError(NativesKey, int errorCode, const std::string& description, const std::string& url);
    void OnHttpError(NativesKey, int statusCode);
    // A resource that is not the page: `statusCode` 0 when it had no answer, with why.
    void OnResourceFailed(NativesKey, int statusCode, const std::string& description, const std::string& url);
    void OnConsoleMessage(NativesKey, const std::string& level, const std::string& text, const std::string& sourceId,
                          int lineNumber);
    bool OnNavigation(NativesKey, const NavigationRequest& request);

private:
    // Runs `work` on the UI thread with the views; never once the views are destroyed.
    void OnUi(std::function<void(AndroidViewSet& views)> work);
    // Each frame, before the behaviours: the reports queued for the main thread, then the transition.
    void OnFrame();
    void ApplyVisibility();
    void OnEvaluated(std::uint64_t id, const Payload& payload);
    void DeliverMessage(const NavigationRequest& request);
    void HandFrameKey(bool fresh);

    IWebViewBackendSink& m_sink;
    Java::GlobalRef m_activity;
    std::shared_ptr<AndroidWebViews::LiveList> m_live;
    // Reports and completions that may come after shutdown watch this.
    Engine::WeakSelf<AndroidWebViewBackend> m_self{this};
    std::shared_ptr<AndroidWebViewChannel> m_channel;
    std::shared_ptr<AndroidViewSet> m_views;
    bool m_shutDown = false;
    int m_frameHook = 0;

    std::map<std::uint64_t, std::function<void(Payload)>> m_evaluations;
    std::uint64_t m_nextEvaluation = 1;
    // Shown or hidden on the frame clock; the visibility last posted to the view.
    ViewTransition m_transition;
    std::optional<bool> m_appliedVisible;

    // The page as the view last reported it.
    std::string m_url;
    bool m_canGoBack = false;
    int m_statusCode = 200;
    bool m_loadFailed = false;
    // The key of the page shown (see platform/webview/FrameKey.h).
    FrameKeyGate m_frameKey;
};

}  // namespace Platform
