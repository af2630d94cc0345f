#pragma once

#include "platform/webview/android/AndroidWebViews.h"
#include "webkitgtk/WebKitGtkScreen.h"

#include <memory>

namespace Desktop {

// Draws the pages of the stand-in android.webkit.WebView with real WebKitGTK views in the
// host's screen (qavo-host --backend android): each page the Android backend creates through
// JNI gets a WebKitGTK view, and what that view does goes back to the page, and through it to
// the Android WebViewClient, as Android reports it. GTK thread only; the stand-ins call in on
// the Android UI thread and are answered without blocking it.
class StandInWebViews {
public:
    // `android`: the backends whose reports the GTK thread runs while it waits for a navigation
    // answer from the UI thread (which itself waits for them).
    StandInWebViews(Platform::WebKitGtkScreen& screen, Platform::AndroidWebViews& android, int screenWidth,
                    int screenHeight);
    ~StandInWebViews();
    StandInWebViews(const StandInWebViews&) = delete;
    StandInWebViews& operator=(const StandInWebViews&) = delete;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace Desktop
