/*
 * Runs host scripts in a web view and saves the screen as a PNG, handing each outcome to a
 * callback.
 */
#include "desktop/PageProbes.h"

#include <cairo.h>

#include <memory>
#include <utility>

namespace Desktop {

void EvaluateInView(Platform::WebView& view, const std::string& script, std::function<void(bool, std::string)> done) {
    // A closing page is answered at once, before this returns.
    if (view.IsClosing()) {
        done(false, "the page is closing");
        return;
    }
    // Named so that it lasts until the script has been handed over; a temporary would end on this
    // line.
    Platform::WebViewEnvironment::HostScripts own;
    view.EvaluateJavaScript(script, [done = std::move(done)](Platform::Payload result) {
        done(result.Succeeded(), std::move(result.data));
    });
}

bool SaveScreenshot(Platform::WebKitGtkScreen& screen, const std::string& file,
                    std::function<void(const std::string&)> done) {
    // The callback keeps its own copy of file, so it does not depend on the caller's string.
    return screen.Snapshot([file, done = std::move(done)](cairo_surface_t* surface, const std::string& error) {
        if (!surface) {
            done("[host] screenshot failed: " + error);
            return;
        }
        const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
        done(status == CAIRO_STATUS_SUCCESS
                 ? "[host] screenshot " + file
                 : "[host] screenshot failed: " + std::string(cairo_status_to_string(status)));
    });
}

}  // namespace Desktop
