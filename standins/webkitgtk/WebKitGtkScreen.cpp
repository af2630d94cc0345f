#include "webkitgtk/WebKitGtkScreen.h"

#include "engine/Exception.h"
#include "webkitgtk/WebKitGtkBackend.h"

#include <memory>
#include <utility>

namespace Platform {

WebKitGtkScreen::WebKitGtkScreen(GtkFixed* container) : m_container(container) {
    if (!container) {
        throw Engine::ArgumentException("A WebKitGTK screen needs the host's container.");
    }
}

WebKitGtkScreen::~WebKitGtkScreen() {
    const auto views = m_views;
    for (WebKitGtkBackend* view : views) {
        view->Shutdown();
    }
    if (m_spareView) {
        g_object_unref(m_spareView);
    }
}

void WebKitGtkScreen::StartWebProcess() {
    if (m_spareView) {
        return;
    }
    m_spareView =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", WebKitGtkBackend::Context(), nullptr));
    g_object_ref_sink(m_spareView);
    webkit_web_view_load_uri(m_spareView, "about:blank");
}

WebKitWebView* WebKitGtkScreen::TakeSpareView() {
    return std::exchange(m_spareView, nullptr);
}

WebViewBackendFactory WebKitGtkScreen::Factory() {
    return [this](IWebViewBackendSink& sink, const WebViewSettings& settings) -> std::unique_ptr<IWebViewBackend> {
        return std::make_unique<WebKitGtkBackend>(sink, settings, *this);
    };
}

bool WebKitGtkScreen::SendBackKey() {
    const auto views = m_views;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if ((*it)->Visible()) {
            (*it)->PressBack();
            return true;
        }
    }
    return false;
}

bool WebKitGtkScreen::Snapshot(SnapshotDone done) {
    if (m_views.empty() || !m_views.back()->m_view) {
        return false;
    }
    auto* call = new SnapshotDone(std::move(done));
    webkit_web_view_get_snapshot(
        m_views.back()->m_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<SnapshotDone> call(static_cast<SnapshotDone*>(data));
            GError* error = nullptr;
            cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
            const std::string reason = surface ? "" : (error ? error->message : "no image");
            g_clear_error(&error);
            Engine::RunGuarded([&] { (*call)(surface, reason); });
            if (surface) {
                cairo_surface_destroy(surface);
            }
        },
        call);
    return true;
}

}  // namespace Platform
