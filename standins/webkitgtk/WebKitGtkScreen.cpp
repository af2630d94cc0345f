/*
 * Keeps the list of views placed in one container and directs device actions to them, starting
 * from the newest. The list holds plain pointers and owns no view, so a view must be unregistered
 * before it is destroyed. The spare view is the exception: it is owned here until TakeSpareView
 * hands it over.
 */
#include "webkitgtk/WebKitGtkScreen.h"

#include "engine/Exception.h"
#include "webkitgtk/WebKitGtkBackend.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Platform {

WebKitGtkScreen::WebKitGtkScreen(GtkFixed* container) : m_container(container) {
    if (!container) {
        throw Engine::ArgumentException("A WebKitGTK screen needs the host's container.");
    }
}

WebKitGtkScreen::~WebKitGtkScreen() {
    // Iterates over a copy, because a view that unregisters during Shutdown changes m_views and
    // would invalidate the loop's iterators.
    const auto views = m_views;
    for (WebKitGtkBackend* view : views) {
        view->Shutdown();
    }
}

void WebKitGtkScreen::StartWebProcess() {
    if (m_spareView) {
        return;
    }
    // A new widget starts with a floating reference; sinking it gives m_spareView a reference of
    // its own, as no container holds this view. The context can be set only at construction.
    m_spareView.reset(WEBKIT_WEB_VIEW(
        g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", WebKitGtkBackend::Context(), nullptr))));
    webkit_web_view_load_uri(m_spareView.get(), "about:blank");
}

void WebKitGtkScreen::Register(ViewKey, WebKitGtkBackend& view) {
    m_views.push_back(&view);
}

void WebKitGtkScreen::Unregister(ViewKey, WebKitGtkBackend& view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), &view), m_views.end());
}

GLibPtr<WebKitWebView> WebKitGtkScreen::TakeSpareView(ViewKey) {
    return std::move(m_spareView);
}

WebViewBackendFactory WebKitGtkScreen::Factory() {
    // The factory captures this screen, so it must not be called after the screen is gone.
    return [this](IWebViewBackendSink& sink, const WebViewSettings& settings) -> std::unique_ptr<IWebViewBackend> {
        return std::make_unique<WebKitGtkBackend>(sink, settings, *this);
    };
}

bool WebKitGtkScreen::SendBackKey() {
    const auto views = m_views;
    // With A, B and C registered in that order and C hidden, B gets the key and A is not asked.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if ((*it)->Visible()) {
            (*it)->PressBack();
            return true;
        }
    }
    return false;
}

bool WebKitGtkScreen::Snapshot(SnapshotDone done) {
    WebKitWebView* view = m_views.empty() ? nullptr : m_views.back()->View();
    if (!view) {
        return false;
    }
    // The C callback carries one pointer, so the function moves to the heap; the callback takes it
    // back into a unique_ptr, which frees it after the call.
    auto* call = new SnapshotDone(std::move(done));
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<SnapshotDone> call(static_cast<SnapshotDone*>(data));
            GError* failure = nullptr;
            const GLibPtr<cairo_surface_t, cairo_surface_destroy> surface(
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &failure));
            const GLibPtr<GError, g_error_free> error(failure);
            const std::string reason = surface ? "" : (error ? error->message : "no image");
            // The surface is released when this callback returns, so a receiver that keeps the
            // image needs its own cairo reference.
            Engine::RunGuarded([&] { (*call)(surface.get(), reason); });
        },
        call);
    return true;
}

}  // namespace Platform
