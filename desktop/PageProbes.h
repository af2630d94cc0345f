#pragma once

#include "engine/Object.h"
#include "platform/webview/WebView.h"
#include "platform/webview/webkitgtk/GLibSource.h"
#include "platform/webview/webkitgtk/WebKitGtkScreen.h"

#include <glib.h>

#include <functional>
#include <optional>
#include <string>

namespace Desktop {

// Runs a script in the page through the component; host probes are not page traffic.
void EvaluateInView(Platform::WebView& view, const std::string& script,
                    std::function<void(bool ok, std::string text)> done);

// The sample game's unattended session reports through `window.qavoAutoplay`; its verdict once
// it is done ({"done":true,"ok":...}), absent while it still runs or the text is not that.
struct AutoplayVerdict {
    bool passed = false;
    std::string report;  // the page's JSON text
};
std::optional<AutoplayVerdict> ReadAutoplayState(const std::string& text);

// Asks the page for its autoplay state every `intervalMs` until it is done. Lives as long as the
// host's main loop runs, so a late answer always finds it.
class AutoplayCheck {
public:
    AutoplayCheck(std::function<Engine::Handle<Platform::WebView>()> view,
                  std::function<void(const AutoplayVerdict&)> done, unsigned intervalMs = 250);
    ~AutoplayCheck();
    AutoplayCheck(const AutoplayCheck&) = delete;
    AutoplayCheck& operator=(const AutoplayCheck&) = delete;

private:
    void Poll();

    std::function<Engine::Handle<Platform::WebView>()> m_view;
    std::function<void(const AutoplayVerdict&)> m_done;
    Platform::GLibSource m_timer;
    bool m_finished = false;
};

// Writes the visible part of the screen's newest view to a PNG file; `done` gets the line saying
// what happened. False, without calling `done`, when there is no view.
bool SaveScreenshot(Platform::WebKitGtkScreen& screen, const std::string& file,
                    std::function<void(const std::string& line)> done);

}  // namespace Desktop
