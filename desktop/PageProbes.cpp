#include "desktop/PageProbes.h"

#include "engine/Json.h"

#include <cairo.h>

#include <memory>
#include <utility>

namespace Desktop {

namespace {

constexpr const char* kAutoplayProbe = "JSON.stringify(window.qavoAutoplay === undefined ? null : window.qavoAutoplay)";

struct Evaluation {
    std::function<void(bool ok, std::string text)> done;
};

struct Screenshot {
    std::string file;
    std::function<void(const std::string& line)> done;
};

}  // namespace

void EvaluateInView(WebKitWebView* view, const std::string& script, std::function<void(bool, std::string)> done) {
    auto* call = new Evaluation{std::move(done)};
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (!value) {
                std::string message = error ? error->message : "evaluation failed";
                g_clear_error(&error);
                evaluation->done(false, message);
                return;
            }
            gchar* text = jsc_value_to_string(value);
            std::string copy = text ? text : "";
            g_free(text);
            g_object_unref(value);
            evaluation->done(true, copy);
        },
        call);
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
    return AutoplayVerdict{ok != state.end() && ok->is_boolean() && ok->get<bool>(), text};
}

AutoplayCheck::AutoplayCheck(std::function<WebKitWebView*()> view, std::function<void(const AutoplayVerdict&)> done,
                             unsigned intervalMs)
    : m_view(std::move(view)), m_done(std::move(done)) {
    m_timer = g_timeout_add(
        intervalMs,
        [](gpointer self) -> gboolean {
            static_cast<AutoplayCheck*>(self)->Poll();
            return G_SOURCE_CONTINUE;
        },
        this);
}

AutoplayCheck::~AutoplayCheck() {
    if (m_timer) {
        g_source_remove(m_timer);
    }
}

void AutoplayCheck::Poll() {
    WebKitWebView* view = m_view();
    if (!view || m_finished) {
        return;
    }
    EvaluateInView(view, kAutoplayProbe, [this](bool ok, std::string text) {
        if (!ok || m_finished) {
            return;
        }
        if (const auto verdict = ReadAutoplayState(text)) {
            m_finished = true;
            m_done(*verdict);
        }
    });
}

void SaveScreenshot(WebKitWebView* view, const std::string& file, std::function<void(const std::string&)> done) {
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Screenshot> shot(static_cast<Screenshot*>(data));
            GError* error = nullptr;
            cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (!surface) {
                shot->done("[host] screenshot failed: " + std::string(error ? error->message : "no image"));
                g_clear_error(&error);
                return;
            }
            const cairo_status_t status = cairo_surface_write_to_png(surface, shot->file.c_str());
            cairo_surface_destroy(surface);
            shot->done(status == CAIRO_STATUS_SUCCESS
                           ? "[host] screenshot " + shot->file
                           : "[host] screenshot failed: " + std::string(cairo_status_to_string(status)));
        },
        new Screenshot{file, std::move(done)});
}

}  // namespace Desktop
