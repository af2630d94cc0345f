#pragma once

#include "platform/webview/IWebViewBackend.h"
#include "webkitgtk/GLibPtr.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace Platform {

class WebKitGtkBackend;

// The host's screen for WebKitGTK views: one GtkFixed standing for the device's screen, which
// every view of the host is placed in, and the device's side of those views (the back key, a
// picture of what is shown). The host owns it and keeps it until its views are gone.
class WebKitGtkScreen {
public:
    explicit WebKitGtkScreen(GtkFixed* container);
    // Shuts down the views still placed here.
    ~WebKitGtkScreen();
    WebKitGtkScreen(const WebKitGtkScreen&) = delete;
    WebKitGtkScreen& operator=(const WebKitGtkScreen&) = delete;

    // The backend factory for WebView::SetBackendFactory: views drawn in this screen.
    WebViewBackendFactory Factory();

    // Starts WebKit's web and network processes now, for the first view drawn here to use,
    // so that the host's own start-up runs while they start rather than before them. WebKit
    // starts a view's web process only at its first load; this starts it with a spare view
    // showing about:blank, which the first view shares its process with (WebKit keeps a
    // process that has shown nothing else for the page's first navigation) and which is
    // dropped then. Call once the display is open.
    void StartWebProcess();

    // The back key: asks the newest visible view whether it closes. False when none is visible.
    bool SendBackKey();

    using SnapshotDone = std::function<void(cairo_surface_t* image, const std::string& error)>;
    // Takes a picture of the visible part of the newest view; `done` gets it (or null and the
    // reason) later, on the main thread. False, without calling `done`, when there is no view.
    bool Snapshot(SnapshotDone done);

    GtkFixed* Container() const { return m_container; }

    // Only a view drawn here can make one: the calls that take it are its own.
    class ViewKey {
        friend class WebKitGtkBackend;
        ViewKey() = default;
    };
    // A view placed here, from its start until its shutdown.
    void Register(ViewKey, WebKitGtkBackend& view);
    void Unregister(ViewKey, WebKitGtkBackend& view);
    // The spare view of StartWebProcess, until the first view takes it (may be null).
    GLibPtr<WebKitWebView> TakeSpareView(ViewKey);

private:
    GtkFixed* m_container;
    std::vector<WebKitGtkBackend*> m_views;  // oldest first
    GLibPtr<WebKitWebView> m_spareView;
};

}  // namespace Platform
