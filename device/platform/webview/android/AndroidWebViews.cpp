#include "platform/webview/android/AndroidWebViews.h"

#include "platform/webview/android/AndroidWebViewBackend.h"
#include "platform/webview/android/AndroidWebViewNatives.h"

#include <algorithm>
#include <utility>

namespace Platform {

AndroidWebViews::AndroidWebViews(Java::GlobalRef activity)
    : m_activity(std::move(activity)), m_live(std::make_shared<LiveList>()) {
    AndroidWebViewNatives::Register();
}

AndroidWebViews::~AndroidWebViews() = default;

WebViewBackendFactory AndroidWebViews::Factory() {
    return [activity = m_activity, live = m_live](IWebViewBackendSink& sink,
                                                  const WebViewSettings& settings) -> std::unique_ptr<IWebViewBackend> {
        return std::make_unique<AndroidWebViewBackend>(sink, settings, activity, live);
    };
}

bool AndroidWebViews::SendBackKey() {
    const LiveList live = *m_live;  // a view that closes leaves the list
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        if ((*it)->Visible()) {
            (*it)->RequestClose();
            return true;
        }
    }
    return false;
}

void AndroidWebViews::RunPendingReports() {
    const LiveList live = *m_live;
    for (auto* backend : live) {
        if (std::find(m_live->begin(), m_live->end(), backend) != m_live->end()) {
            backend->RunPendingReports();
        }
    }
}

}  // namespace Platform
