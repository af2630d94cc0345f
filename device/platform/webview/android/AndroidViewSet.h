#pragma once

#include "platform/java/GlobalRef.h"
#include "platform/webview/Color.h"

#include <cstdint>
#include <memory>

namespace Platform {

class AndroidWebViewChannel;

// The views of one web view backend: a FrameLayout of its own in the activity's content, the
// android.webkit.WebView in it and our clients of the view. Touched on the UI thread only.
class AndroidViewSet {
public:
    explicit AndroidViewSet(Java::GlobalRef activity);

    // Makes the views, invisible and unplaced, with clients that report through `channel`.
    void Build(const std::shared_ptr<AndroidWebViewChannel>& channel, bool autoPlay, bool contentsDebugging);
    // The clients first, then the views; nothing runs on them after this.
    void Destroy();
    bool Destroyed() const { return m_destroyed; }

    const Java::GlobalRef& View() const { return m_view; }

    // A colour as Android's packed ARGB.
    static std::int32_t Argb(const Color& color);

private:
    Java::GlobalRef m_activity;
    Java::GlobalRef m_container;
    Java::GlobalRef m_view;
    Java::GlobalRef m_client;
    Java::GlobalRef m_chromeClient;
    bool m_destroyed = false;
};

}  // namespace Platform
