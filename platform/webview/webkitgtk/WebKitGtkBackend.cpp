/*
 * Drives one WebKitGTK widget inside a container shared with other views, and turns the widget's
 * signals into calls on a sink. Commands go to the widget or, for visibility and placement, to a
 * presenter. The load signals share m_provisional, m_loadFailed and m_committedUri, which together
 * decide what is reported and which address counts as the page shown. Calls into the sink go
 * through Engine::RunGuarded, as they start from C callbacks or host input. A null m_view marks
 * the backend as shut down.
 */
#include "platform/webview/webkitgtk/WebKitGtkBackend.h"

#include "engine/Exception.h"
#include "platform/webview/webkitgtk/WebKitGtkScreen.h"
#include "platform/webview/webkitgtk/WebKitGtkScript.h"

#include <algorithm>
#include <utility>

namespace Platform {

namespace {

// WebKit may hand out a null string, such as the URI of a view that has loaded nothing, and
// std::string must not be built from null.
std::string Text(const char* text) {
    return text ? std::string(text) : std::string();
}

// A navigation that we stopped ourselves (a page message we ignored, or a load replaced by a
// newer one) also ends in load-failed; it is not a page error.
bool IsOwnInterruption(const GError* error) {
    // Error codes are unique only within their domain, so both are compared. A null error matches
    // neither case and counts as a real failure.
    return g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
           g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
}

}  // namespace

WebKitGtkBackend::WebKitGtkBackend(IWebViewBackendSink& sink, const WebViewSettings& settings, WebKitGtkScreen& screen)
    : m_sink(sink), m_screen(&screen), m_alive(std::make_shared<char>()) {
    WebKitSettings* webSettings = webkit_settings_new();
    // The gesture setting is the inverse of allowAutoPlay: allowing autoplay means that no user
    // gesture is required. The closing nullptr ends the variadic property list.
    g_object_set(webSettings, "enable-write-console-messages-to-stdout", settings.forwardConsole ? TRUE : FALSE,
                 "media-playback-requires-user-gesture", settings.allowAutoPlay ? FALSE : TRUE,
                 "media-playback-allows-inline", settings.allowInlinePlay ? TRUE : FALSE, "enable-developer-extras",
                 settings.contentsDebugging ? TRUE : FALSE, nullptr);
    m_view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", Context(), "settings", webSettings, nullptr));
    g_object_unref(webSettings);
    // A new widget has a floating reference. Sinking it makes this reference ours, so the view
    // outlives its removal from the container until Shutdown releases it.
    g_object_ref_sink(m_view);
    m_cancellable = g_cancellable_new();

    gtk_fixed_put(screen.Container(), GTK_WIDGET(m_view), 0, 0);
    // Keeps a gtk_widget_show_all on the host's window from revealing the view before it is shown
    // on purpose.
    gtk_widget_set_no_show_all(GTK_WIDGET(m_view), TRUE);
    const GdkRGBA white{1.0, 1.0, 1.0, 1.0};
    webkit_web_view_set_background_color(m_view, &white);
    m_presenter = std::make_unique<WebKitGtkPresenter>(screen.Container(), GTK_WIDGET(m_view));
    ConnectSignals();
    // Registered last, once the view, presenter and signals exist; appending keeps the list in
    // order of creation.
    screen.m_views.push_back(this);
}

WebKitGtkBackend::~WebKitGtkBackend() {
    // Does nothing if the owner has already called Shutdown, because m_view is null by then.
    Shutdown();
}

WebKitWebContext* WebKitGtkBackend::Context() {
    // Lives for the process: WebKit's network and web processes belong to it.
    static WebKitWebContext* context = webkit_web_context_new_ephemeral();
    return context;
}

// The handlers get `this` as a raw pointer, so their ids are kept and Shutdown must disconnect
// them before the backend goes away.
void WebKitGtkBackend::ConnectSignals() {
    m_handlers.push_back(g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this));
    m_handlers.push_back(g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this));
    m_handlers.push_back(g_signal_connect(m_view, "load-failed", G_CALLBACK(OnLoadFailed), this));
    m_handlers.push_back(g_signal_connect(m_view, "notify::uri", G_CALLBACK(OnUriChanged), this));
}

void WebKitGtkBackend::Load(const std::string& url) {
    if (m_view) {
        webkit_web_view_load_uri(m_view, url.c_str());
    }
}

void WebKitGtkBackend::EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) {
    if (m_view) {
        // The cancellable and m_alive tie the pending script to this backend's life; Shutdown ends
        // both. After shutdown the script isn't run and its completion is dropped.
        EvaluateScript(m_view, script, m_cancellable, m_alive, std::move(completion));
    }
}

void WebKitGtkBackend::Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    if (m_presenter) {
        m_presenter->Show(fade, edge, duration, std::move(completion));
    }
}

void WebKitGtkBackend::Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    if (m_presenter) {
        m_presenter->Hide(fade, edge, duration, std::move(completion));
    }
}

void WebKitGtkBackend::ApplyFrame(const Rect& frame) {
    if (m_presenter) {
        m_presenter->ApplyFrame(frame);
    }
}

void WebKitGtkBackend::SetHostActive(bool active) {
    if (m_presenter) {
        m_presenter->SetHostActive(active);
    }
}

void WebKitGtkBackend::SetCacheMode(CacheMode mode) {
    // Needs no check of m_view, since the context outlives each view. The latest call decides for
    // all views.
    m_cacheMode = mode;
    // WebKit's cache belongs to the web context, which every view shares: the desktop host
    // has one game view, and a fresh game build should never come from the cache.
    webkit_web_context_set_cache_model(
        Context(), mode == CacheMode::NoCache ? WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER : WEBKIT_CACHE_MODEL_WEB_BROWSER);
}

// The host's window stands for the device's screen; the view fills it through its frame.
void WebKitGtkBackend::SetFullScreen(bool) {}

void WebKitGtkBackend::SetBackgroundColor(const Color& color) {
    if (!m_view) {
        return;
    }
    const GdkRGBA rgba{color.r, color.g, color.b, color.a};
    webkit_web_view_set_background_color(m_view, &rgba);
}

bool WebKitGtkBackend::CanGoBack() const {
    return m_view && webkit_web_view_can_go_back(m_view);
}

void WebKitGtkBackend::GoBack() {
    if (m_view) {
        webkit_web_view_go_back(m_view);
    }
}

void WebKitGtkBackend::CleanCache() {
    if (!m_view) {
        return;
    }
    WebKitWebsiteDataManager* manager = webkit_web_view_get_website_data_manager(m_view);
    const auto types =
        static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE);
    // A timespan of 0 clears entries of any age. Only the two caches are named, so cookies and
    // page storage stay. The work is asynchronous and nobody is told when it ends.
    webkit_website_data_manager_clear(manager, types, 0, nullptr, nullptr, nullptr);
}

std::string WebKitGtkBackend::Url() const {
    return m_committedUri;
}

void WebKitGtkBackend::PressBack() {
    if (m_view) {
        // Only passes the request on; nothing is hidden or closed here, so the decision stays with
        // the sink.
        Engine::RunGuarded([&] { m_sink.CloseRequested(); });
    }
}

void WebKitGtkBackend::Shutdown() {
    if (!m_view) {
        return;
    }
    // Leaves the screen's list first, so that nobody walking it finds a view that is half torn
    // down.
    if (m_screen) {
        auto& views = m_screen->m_views;
        views.erase(std::remove(views.begin(), views.end(), this), views.end());
        m_screen = nullptr;
    }
    // Dropped before the cancel below, so a script callback that tests it already finds the
    // backend gone.
    m_alive.reset();
    m_presenter->Detach();  // pending completions are dropped
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    m_cancellable = nullptr;
    // Must come before stop_loading, which can emit load-failed and load-changed; those would
    // otherwise reach the sink during shutdown.
    for (gulong id : m_handlers) {
        g_signal_handler_disconnect(m_view, id);
    }
    m_handlers.clear();
    webkit_web_view_stop_loading(m_view);
    // Destroying takes the widget out of its container and drops the container's reference; the
    // unref after it gives up our own.
    gtk_widget_destroy(GTK_WIDGET(m_view));
    g_object_unref(m_view);
    m_view = nullptr;
}

gboolean WebKitGtkBackend::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                          gpointer self) {
    // Response decisions are left to WebKit. New-window actions are included, so a message sent
    // through window.open or a link with a target is caught too.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    NavigationRequest request{Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action))),
                              backend->m_committedUri};
    // Stays false if the sink gives no answer, and the navigation then takes WebKit's default
    // course.
    bool isMessage = false;
    Engine::RunGuarded([&] { isMessage = backend->m_sink.DecideNavigation(request); });
    if (!isMessage) {
        return FALSE;
    }
    // Returning TRUE tells WebKit that the decision has been made, so it must be ignored
    // explicitly first; the page shown stays in place.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void WebKitGtkBackend::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    const std::string uri = Text(webkit_web_view_get_uri(view));
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        // Both flags are set before the sink is called, so code it runs sees the new load's state.
        // Clearing m_loadFailed keeps an earlier failure from silencing this load.
        backend->m_provisional = true;
        backend->m_loadFailed = false;
        Engine::RunGuarded([&] { backend->m_sink.PageStarted(uri); });
        break;
    case WEBKIT_LOAD_REDIRECTED:
        break;
    case WEBKIT_LOAD_COMMITTED:
        backend->m_provisional = false;
        // From here on the new page is the one shown. If a load from page A to page B fails before
        // this point, Url() still gives A.
        backend->m_committedUri = uri;
        break;
    case WEBKIT_LOAD_FINISHED: {
        backend->m_provisional = false;
        // WebKit emits "finished" after load-failed as well, so without this check a failed load
        // would be reported twice.
        if (backend->m_loadFailed) {
            break;  // reported as a page error instead
        }
        // Stays 0 when there is no resource or response to ask. An HTTP error page is still a
        // finished load: a 404 arrives here with status 404.
        int status = 0;
        if (WebKitWebResource* resource = webkit_web_view_get_main_resource(view)) {
            if (WebKitURIResponse* response = webkit_web_resource_get_response(resource)) {
                status = static_cast<int>(webkit_uri_response_get_status_code(response));
            }
        }
        Engine::RunGuarded([&] { backend->m_sink.PageFinished(status, uri); });
        break;
    }
    }
}

gboolean WebKitGtkBackend::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    // Set even for our own interruptions, so the "finished" event that follows isn't reported as a
    // loaded page.
    backend->m_loadFailed = true;
    backend->m_provisional = false;
    if (IsOwnInterruption(error)) {
        return TRUE;
    }
    const std::string message = Text(error ? error->message : nullptr);
    // Without an error object the sink gets code -1 and an empty message.
    const int code = error ? error->code : -1;
    Engine::RunGuarded([&] { backend->m_sink.LoadFailed(code, message, Payload{code, message, Text(uri)}); });
    return TRUE;  // the host answers a failed load; no built-in error page
}

// Same-document navigations (history.pushState, fragments) change the page's address without
// a new load; during a provisional load the address is the page being loaded, not the one shown.
void WebKitGtkBackend::OnUriChanged(GObject* object, GParamSpec*, gpointer self) {
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    // With nothing loading, a pushState from "/" to "/shop" lands here, and later navigation
    // requests carry the "/shop" address as their page.
    if (!backend->m_provisional && !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(object))) {
        backend->m_committedUri = Text(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(object)));
    }
}

}  // namespace Platform
