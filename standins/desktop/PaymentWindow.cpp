#include "desktop/PaymentWindow.h"

#include "webkitgtk/GLibPtr.h"
#include "webkitgtk/WebKitGtkBackend.h"

#include <cstdio>
#include <string>
#include <utility>

namespace Desktop {

namespace {
// Long enough to read the result; the flow does not wait for a person.
constexpr guint RESULT_SHOWN_MS = 600;
// How often the window asks the platform whether its payment was settled elsewhere.
constexpr guint STATUS_POLL_MS = 400;

// Asks the payment page's own server for the payment and shows its result page once it is no
// longer pending (status 0), or shows the page again once auto-confirm has been switched on. Runs in the page, so it reaches the platform on the page's origin;
// one question at a time.
std::string StatusPollScript(const std::string& paymentId) {
    std::string quoted = "\"";
    for (const char c : paymentId) {
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    quoted += "\"";
    return "(function () {"
           "var id = " + quoted + ", result = '/pay/' + encodeURIComponent(id) + '/result';"
           "if (location.pathname === result || window.__qavoPaymentPoll) { return; }"
           "window.__qavoPaymentPoll = true;"
           "fetch('/api/payment/' + encodeURIComponent(id), {cache: 'no-store'})"
           ".then(function (r) { return r.ok ? r.json() : null; })"
           ".then(function (p) {"
           " if (p && typeof p.paymentStatus === 'number' && p.paymentStatus !== 0) { location.replace(result); return; }"
           " if (!p) { return; }"
           // Auto-confirm switched on after the page loaded: the page confirms itself when shown again.
           " return fetch('/api/status', {cache: 'no-store'}).then(function (r) { return r.ok ? r.json() : null; })"
           ".then(function (s) { if (s && s.autoConfirm === true) { location.reload(); } }); })"
           ".then(function () { window.__qavoPaymentPoll = false; },"
           " function () { window.__qavoPaymentPoll = false; });"
           "})();";
}
}  // namespace

PaymentWindow::PaymentWindow(const std::string& url, const std::string& paymentId, int width, int height,
                             std::function<void()> closed)
    : m_paymentId(paymentId), m_closed(std::move(closed)) {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_window), ("Payment " + paymentId).c_str());
    gtk_window_set_default_size(GTK_WINDOW(m_window), width, height);
    GtkWidget* view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", Platform::WebKitGtkBackend::Context(), nullptr));
    gtk_container_add(GTK_CONTAINER(m_window), view);
    m_view = WEBKIT_WEB_VIEW(view);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(m_window, "destroy", G_CALLBACK(OnDestroyed), this);
    gtk_widget_show_all(m_window);
    std::printf("[host] payment page opened: %s\n", url.c_str());
    std::fflush(stdout);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
    m_statusTimer.Reset(g_timeout_add(STATUS_POLL_MS, &PaymentWindow::OnPollStatus, this));
}

gboolean PaymentWindow::OnPollStatus(gpointer self) {
    auto* window = static_cast<PaymentWindow*>(self);
    if (window->m_view && !window->m_closeTimer && !webkit_web_view_is_loading(window->m_view)) {
        const std::string script = StatusPollScript(window->m_paymentId);
        webkit_web_view_evaluate_javascript(window->m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    }
    return G_SOURCE_CONTINUE;
}

PaymentWindow::~PaymentWindow() {
    m_closed = nullptr;  // the host is going: nobody to tell
    Close();
}

void PaymentWindow::Close() {
    m_closeTimer.Reset();
    m_statusTimer.Reset();
    if (m_window) {
        gtk_widget_destroy(m_window);  // OnDestroyed tells the host
    }
}

bool PaymentWindow::IsResultPage(const std::string& uri, const std::string& paymentId) {
    const Platform::GLibPtr<GUri, g_uri_unref> parsed(g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr));
    if (!parsed) {
        return false;
    }
    const std::string path = g_uri_get_path(parsed.get());
    return path == "/pay/" + paymentId + "/result";
}

void PaymentWindow::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* window = static_cast<PaymentWindow*>(self);
    const char* uri = webkit_web_view_get_uri(view);
    if (event != WEBKIT_LOAD_FINISHED || !uri || !IsResultPage(uri, window->m_paymentId) || window->m_closeTimer) {
        return;
    }
    window->m_closeTimer.Reset(g_timeout_add(
        RESULT_SHOWN_MS,
        [](gpointer data) -> gboolean {
            auto* owner = static_cast<PaymentWindow*>(data);
            owner->m_closeTimer.Forget();
            owner->Close();
            return G_SOURCE_REMOVE;
        },
        window));
}

void PaymentWindow::OnDestroyed(GtkWidget*, gpointer self) {
    auto* window = static_cast<PaymentWindow*>(self);
    window->m_window = nullptr;
    window->m_view = nullptr;
    window->m_closeTimer.Reset();
    window->m_statusTimer.Reset();
    std::printf("[host] payment page closed: %s\n", window->m_paymentId.c_str());
    std::fflush(stdout);
    if (auto closed = std::exchange(window->m_closed, nullptr)) {
        closed();
    }
}

}  // namespace Desktop
