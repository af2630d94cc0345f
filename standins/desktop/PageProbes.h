#pragma once

#include "engine/Object.h"
#include "platform/webview/WebView.h"
#include "webkitgtk/GLibSource.h"
#include "webkitgtk/WebKitGtkScreen.h"

#include <glib.h>

#include <functional>
#include <string>

namespace Desktop {

// Runs a script in the page through the component; host probes are not page traffic.
void EvaluateInView(Platform::WebView& view, const std::string& script,
                    std::function<void(bool ok, std::string text)> done);

// Writes the visible part of the screen's newest view to a PNG file; `done` gets the line saying
// what happened. False, without calling `done`, when there is no view.
bool SaveScreenshot(Platform::WebKitGtkScreen& screen, const std::string& file,
                    std::function<void(const std::string& line)> done);

}  // namespace Desktop
