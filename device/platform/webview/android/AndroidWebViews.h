#pragma once

#include "platform/java/GlobalRef.h"
#include "platform/webview/IWebViewBackend.h"

#include <memory>
#include <vector>

namespace Platform {

class AndroidWebViewBackend;

// The component's web views as android.webkit.WebView in an activity's content: the factory
// that makes their backends, and the back key for the newest one shown. Main thread only.
class AndroidWebViews {
public:
    // `activity`: an android.app.Activity whose UI thread runs every view call.
    explicit AndroidWebViews(Java::GlobalRef activity);
    ~AndroidWebViews();
    AndroidWebViews(const AndroidWebViews&) = delete;
    AndroidWebViews& operator=(const AndroidWebViews&) = delete;

    WebViewBackendFactory Factory();

    // The back key: the newest view shown is asked whether it closes. False when none is shown.
    bool SendBackKey();

    // Runs the reports every view queued for the main thread (main thread).
    void RunPendingReports();

    using LiveList = std::vector<AndroidWebViewBackend*>;

private:
    Java::GlobalRef m_activity;
    // Shared with the backends, which leave it when they shut down, whichever goes first.
    std::shared_ptr<LiveList> m_live;
};

}  // namespace Platform
