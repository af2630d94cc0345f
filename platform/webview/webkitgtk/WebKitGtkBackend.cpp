#include "platform/webview/webkitgtk/WebKitGtkBackend.h"

#include "engine/Exception.h"

#include <algorithm>
#include <utility>

namespace Platform {

namespace {

std::vector<WebKitGtkBackend*>& LiveList() {
    static std::vector<WebKitGtkBackend*> live;
    return live;
}

WebKitGtkBackend::Trace& TraceHook() {
    static WebKitGtkBackend::Trace trace;
    return trace;
}

void Traced(const std::string& kind, const std::string& text, const std::string& pageUrl) {
    if (TraceHook()) {
        Engine::RunGuarded([&] { TraceHook()(kind, text, pageUrl); });
    }
}

std::string Text(const char* text) {
    return text ? std::string(text) : std::string();
}

// A navigation that we stopped ourselves (a page message we ignored, or a load replaced by a
// newer one) also ends in load-failed; it is not a page error.
bool IsOwnInterruption(const GError* error) {
    return g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
           g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
}

// Strings as they are, objects and arrays as JSON, other values as JavaScript prints them.
std::string ResultText(JSCValue* value) {
    gchar* text = nullptr;
    if (!jsc_value_is_string(value) && (jsc_value_is_object(value) || jsc_value_is_array(value)) &&
        !jsc_value_is_function(value)) {
        text = jsc_value_to_json(value, 0);
    }
    if (!text) {
        text = jsc_value_to_string(value);
    }
    std::string result = Text(text);
    g_free(text);
    return result;
}

struct EvaluationCall {
    std::weak_ptr<WebKitGtkBackend*> alive;
    std::function<void(Payload)> completion;
};

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<EvaluationCall> call(static_cast<EvaluationCall*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    Payload payload;
    bool dropped = false;
    if (error) {
        dropped = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        payload.resultCode = error->code != 0 ? error->code : -1;
        payload.data = Text(error->message);
        g_error_free(error);
    } else {
        payload.data = ResultText(value);
        g_object_unref(value);
    }
    if (dropped || call->alive.expired() || !call->completion) {
        return;
    }
    Engine::RunGuarded([&] { call->completion(std::move(payload)); });
}

}  // namespace

struct WebKitGtkBackend::Transition {
    bool showing = true;
    bool fade = false;
    TransitionEdge edge = TransitionEdge::None;
    double duration = 0.0;
    gint64 startMicros = 0;
    std::function<void()> completion;
};

WebKitGtkBackend::WebKitGtkBackend(WebView& owner, GtkFixed* screen)
    : m_owner(owner), m_screen(screen), m_alive(std::make_shared<WebKitGtkBackend*>(this)) {
    if (!screen) {
        throw Engine::ArgumentException("A WebKitGTK web view needs the host's screen container.");
    }
    WebKitSettings* settings = webkit_settings_new();
    g_object_set(settings, "enable-write-console-messages-to-stdout",
                 WebView::ForwardWebConsoleToNativeOutput() ? TRUE : FALSE, "media-playback-requires-user-gesture",
                 WebView::AllowAutoPlay() ? FALSE : TRUE, "media-playback-allows-inline",
                 WebView::AllowInlinePlay() ? TRUE : FALSE, "enable-developer-extras",
                 WebView::WebContentsDebuggingEnabled() ? TRUE : FALSE, nullptr);
    m_view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", Context(), "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_ref_sink(m_view);
    m_cancellable = g_cancellable_new();

    gtk_fixed_put(m_screen, GTK_WIDGET(m_view), 0, 0);
    gtk_widget_set_no_show_all(GTK_WIDGET(m_view), TRUE);
    const GdkRGBA white{1.0, 1.0, 1.0, 1.0};
    webkit_web_view_set_background_color(m_view, &white);
    ConnectSignals();
    LiveList().push_back(this);
}

WebKitGtkBackend::~WebKitGtkBackend() {
    Shutdown();
}

WebView::BackendFactory WebKitGtkBackend::Factory(GtkFixed* screen) {
    return [screen](WebView& owner) -> std::unique_ptr<IWebViewBackend> {
        return std::make_unique<WebKitGtkBackend>(owner, screen);
    };
}

bool WebKitGtkBackend::SendBackKey() {
    const auto live = LiveList();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        if ((*it)->m_visible) {
            (*it)->m_owner.RequestClose();
            return true;
        }
    }
    return false;
}

void WebKitGtkBackend::SetTrace(Trace trace) {
    TraceHook() = std::move(trace);
}

std::vector<WebKitGtkBackend*> WebKitGtkBackend::Live() {
    return LiveList();
}

WebKitWebContext* WebKitGtkBackend::Context() {
    // Lives for the process: WebKit's network and web processes belong to it.
    static WebKitWebContext* context = webkit_web_context_new_ephemeral();
    return context;
}

void WebKitGtkBackend::ConnectSignals() {
    m_handlers.push_back(g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this));
    m_handlers.push_back(g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this));
    m_handlers.push_back(g_signal_connect(m_view, "load-failed", G_CALLBACK(OnLoadFailed), this));
    m_handlers.push_back(g_signal_connect(m_view, "notify::uri", G_CALLBACK(OnUriChanged), this));
}

void WebKitGtkBackend::Load(const std::string& url) {
    if (!m_view) {
        return;
    }
    webkit_web_view_load_uri(m_view, url.c_str());
}

void WebKitGtkBackend::EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) {
    if (!m_view) {
        return;
    }
    Traced("script", script, m_committedUri);
    auto* call = new EvaluationCall{m_alive, std::move(completion)};
    webkit_web_view_evaluate_javascript(m_view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        m_cancellable, OnEvaluated, call);
}

void WebKitGtkBackend::Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    m_shown = true;
    StartTransition(true, fade, edge, duration, std::move(completion));
}

void WebKitGtkBackend::Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    m_shown = false;
    StartTransition(false, fade, edge, duration, std::move(completion));
}

void WebKitGtkBackend::StartTransition(bool showing, bool fade, TransitionEdge edge, float duration,
                                       std::function<void()> completion) {
    if (m_transition) {
        FinishTransition();  // the earlier transition's completion still runs, once
    }
    if (!m_view) {
        return;
    }
    m_transition = std::make_unique<Transition>();
    m_transition->showing = showing;
    m_transition->fade = fade;
    m_transition->edge = edge;
    m_transition->duration = duration > 0.0f ? duration : 0.0;
    m_transition->startMicros = g_get_monotonic_time();
    m_transition->completion = std::move(completion);
    if (m_transition->duration <= 0.0) {
        FinishTransition();
        return;
    }
    ApplyVisibility();
    StepTransition();
    // About one step per display frame; the completion comes when the duration has passed.
    m_transitionSource = g_timeout_add(
        16,
        [](gpointer self) -> gboolean {
            auto* backend = static_cast<WebKitGtkBackend*>(self);
            backend->StepTransition();
            return backend->m_transition ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
        },
        this);
}

void WebKitGtkBackend::StepTransition() {
    if (!m_transition) {
        return;
    }
    const double elapsed = static_cast<double>(g_get_monotonic_time() - m_transition->startMicros) / 1e6;
    const double progress = std::clamp(elapsed / m_transition->duration, 0.0, 1.0);
    const double visibleShare = m_transition->showing ? progress : 1.0 - progress;
    gtk_widget_set_opacity(GTK_WIDGET(m_view), m_transition->fade ? visibleShare : 1.0);
    PlaceWidget(m_transition->edge == TransitionEdge::None ? 1.0 : visibleShare);
    if (progress >= 1.0) {
        if (m_transitionSource) {
            // Returning G_SOURCE_REMOVE from the timeout removes it; forget the id first.
            m_transitionSource = 0;
        }
        FinishTransition();
    }
}

void WebKitGtkBackend::FinishTransition() {
    if (m_transitionSource) {
        g_source_remove(m_transitionSource);
        m_transitionSource = 0;
    }
    auto transition = std::move(m_transition);
    if (m_view) {
        gtk_widget_set_opacity(GTK_WIDGET(m_view), 1.0);
        PlaceWidget(1.0);
        ApplyVisibility();
    }
    if (transition && transition->completion) {
        Engine::RunGuarded([&] { transition->completion(); });
    }
}

void WebKitGtkBackend::ApplyVisibility() {
    if (!m_view) {
        return;
    }
    // A view being hidden stays drawn until its transition has ended.
    const bool hiding = m_transition && !m_transition->showing;
    m_visible = m_hostActive && (m_shown || hiding);
    gtk_widget_set_visible(GTK_WIDGET(m_view), m_visible);
}

// `slideProgress` 1 is the frame itself; 0 is just outside the screen edge of the transition.
void WebKitGtkBackend::PlaceWidget(double slideProgress) {
    double x = m_frame.x;
    double y = m_frame.y;
    const double hidden = 1.0 - slideProgress;
    const TransitionEdge edge = m_transition ? m_transition->edge : TransitionEdge::None;
    switch (edge) {
    case TransitionEdge::Top:
        y -= hidden * (m_frame.y + m_frame.height);
        break;
    case TransitionEdge::Bottom:
        y += hidden * (gtk_widget_get_allocated_height(GTK_WIDGET(m_screen)) - m_frame.y);
        break;
    case TransitionEdge::Left:
        x -= hidden * (m_frame.x + m_frame.width);
        break;
    case TransitionEdge::Right:
        x += hidden * (gtk_widget_get_allocated_width(GTK_WIDGET(m_screen)) - m_frame.x);
        break;
    case TransitionEdge::None:
        break;
    }
    gtk_fixed_move(m_screen, GTK_WIDGET(m_view), static_cast<int>(x), static_cast<int>(y));
}

void WebKitGtkBackend::ApplyFrame(const Rect& frame) {
    m_frame = frame;
    if (!m_view) {
        return;
    }
    gtk_widget_set_size_request(GTK_WIDGET(m_view), static_cast<int>(frame.width), static_cast<int>(frame.height));
    PlaceWidget(1.0);
}

void WebKitGtkBackend::SetHostActive(bool active) {
    m_hostActive = active;
    ApplyVisibility();
}

void WebKitGtkBackend::SetCacheMode(CacheMode mode) {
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
    webkit_website_data_manager_clear(manager, types, 0, nullptr, nullptr, nullptr);
}

std::string WebKitGtkBackend::Url() const {
    return m_committedUri;
}

void WebKitGtkBackend::Shutdown() {
    if (!m_view) {
        return;
    }
    auto& live = LiveList();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    m_alive.reset();
    if (m_transitionSource) {
        g_source_remove(m_transitionSource);
        m_transitionSource = 0;
    }
    m_transition.reset();  // pending completions are dropped
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    m_cancellable = nullptr;
    for (gulong id : m_handlers) {
        g_signal_handler_disconnect(m_view, id);
    }
    m_handlers.clear();
    webkit_web_view_stop_loading(m_view);
    gtk_widget_destroy(GTK_WIDGET(m_view));
    g_object_unref(m_view);
    m_view = nullptr;
    m_visible = false;
}

gboolean WebKitGtkBackend::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                          gpointer self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string url = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    // Traced before the component sees it: a reply can be run while the message is handled.
    const auto colon = url.find(':');
    const std::string scheme = colon == std::string::npos ? std::string() : std::string(url, 0, colon);
    const auto& schemes = backend->m_owner.MessageSchemes();
    if (std::any_of(schemes.begin(), schemes.end(),
                    [&](const std::string& s) { return g_ascii_strcasecmp(s.c_str(), scheme.c_str()) == 0; })) {
        Traced("message", url, backend->m_committedUri);
    }
    bool isMessage = false;
    Engine::RunGuarded([&] { isMessage = backend->m_owner.HandleNavigation(url, backend->m_committedUri); });
    if (!isMessage) {
        return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void WebKitGtkBackend::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    const std::string uri = Text(webkit_web_view_get_uri(view));
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        backend->m_provisional = true;
        backend->m_loadFailed = false;
        Engine::RunGuarded([&] { backend->m_owner.RaisePageStarted(uri); });
        break;
    case WEBKIT_LOAD_REDIRECTED:
        break;
    case WEBKIT_LOAD_COMMITTED:
        backend->m_provisional = false;
        backend->m_committedUri = uri;
        break;
    case WEBKIT_LOAD_FINISHED: {
        backend->m_provisional = false;
        if (backend->m_loadFailed) {
            break;  // reported as a page error instead
        }
        int status = 0;
        if (WebKitWebResource* resource = webkit_web_view_get_main_resource(view)) {
            if (WebKitURIResponse* response = webkit_web_resource_get_response(resource)) {
                status = static_cast<int>(webkit_uri_response_get_status_code(response));
            }
        }
        Traced("finished", std::to_string(status), uri);
        Engine::RunGuarded([&] { backend->m_owner.RaisePageFinished(status, uri); });
        break;
    }
    }
}

gboolean WebKitGtkBackend::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    backend->m_loadFailed = true;
    backend->m_provisional = false;
    if (IsOwnInterruption(error)) {
        return TRUE;
    }
    const std::string message = Text(error ? error->message : nullptr);
    const int code = error ? error->code : -1;
    Traced("error", std::to_string(code) + " " + message, Text(uri));
    Engine::RunGuarded([&] { backend->m_owner.RaiseLoadingError(code, message, Payload{code, message, Text(uri)}); });
    return TRUE;  // the host answers a failed load; no built-in error page
}

// Same-document navigations (history.pushState, fragments) change the page's address without
// a new load; during a provisional load the address is the page being loaded, not the one shown.
void WebKitGtkBackend::OnUriChanged(GObject* object, GParamSpec*, gpointer self) {
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    if (!backend->m_provisional && !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(object))) {
        backend->m_committedUri = Text(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(object)));
    }
}

}  // namespace Platform
