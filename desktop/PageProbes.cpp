/*
 * Lets the host look into a page: it runs scripts there, polls the autoplay report and saves
 * screenshots. AutoplayCheck's GLib timer calls Poll, which sends the probe through EvaluateInView
 * and gives the answer to ReadAutoplayState. The first finished report goes to the done callback,
 * and later ticks do nothing.
 */
#include "desktop/PageProbes.h"

#include "engine/Json.h"

#include <cairo.h>

#include <memory>
#include <utility>

namespace Desktop {

namespace {

// A page that has not set the variable answers "null", valid JSON but no object, so
// ReadAutoplayState reports no verdict yet.
constexpr const char* AUTOPLAY_PROBE = "JSON.stringify(window.qavoAutoplay === undefined ? null : window.qavoAutoplay)";

}  // namespace

void EvaluateInView(Platform::WebView& view, const std::string& script, std::function<void(bool, std::string)> done) {
    // On a closing view, done runs before this function returns.
    if (view.IsClosing()) {
        done(false, "the page is closing");
        return;
    }
    Platform::WebViewEnvironment::HostScripts own;
    view.EvaluateJavaScript(script, [done = std::move(done)](Platform::Payload result) {
        done(result.Succeeded(), std::move(result.data));
    });
}

std::optional<AutoplayVerdict> ReadAutoplayState(const std::string& text) {
    Engine::Json::Value state;
    try {
        state = Engine::Json::Parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!state.is_object() || !state.value("done", false)) {
        return std::nullopt;
    }
    const auto ok = state.find("ok");
    // A missing or non-boolean "ok" counts as a failure: {"done":true,"ok":1} gives passed =
    // false, with the text kept as the report.
    return AutoplayVerdict{ok != state.end() && ok->is_boolean() && ok->get<bool>(), text};
}

AutoplayCheck::AutoplayCheck(std::function<Engine::Handle<Platform::WebView>()> view,
                             std::function<void(const AutoplayVerdict&)> done, unsigned intervalMs)
    : m_view(std::move(view)), m_done(std::move(done)) {
    m_timer.Reset(g_timeout_add(
        intervalMs,
        [](gpointer self) -> gboolean {
            static_cast<AutoplayCheck*>(self)->Poll();
            return G_SOURCE_CONTINUE;
        },
        this));
}

AutoplayCheck::~AutoplayCheck() = default;

void AutoplayCheck::Poll() {
    const auto view = m_view();
    if (!view || m_finished) {
        return;
    }
    EvaluateInView(*view, AUTOPLAY_PROBE, [this](bool ok, std::string text) {
        // Ticks do not wait for earlier answers, so several probes can be under way; checking
        // m_finished again here keeps m_done to one call. After a failed probe the next tick tries
        // again.
        if (!ok || m_finished) {
            return;
        }
        if (const auto verdict = ReadAutoplayState(text)) {
            m_finished = true;
            m_done(*verdict);
        }
    });
}

bool SaveScreenshot(Platform::WebKitGtkScreen& screen, const std::string& file,
                    std::function<void(const std::string&)> done) {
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
