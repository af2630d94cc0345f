#include "webkitgtk/WebKitGtkBackend.h"

#include "engine/Exception.h"
#include "engine/PathTimes.h"
#include "platform/webview/FrameKey.h"
#include "platform/webview/UrlCodec.h"
#include "webkitgtk/WebKitGtkPageScripts.h"
#include "webkitgtk/WebKitGtkScreen.h"
#include "webkitgtk/WebKitGtkScript.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace Platform {

namespace {

std::string Text(const char* text) {
    return text ? std::string(text) : std::string();
}

// A navigation that we stopped ourselves (a page message we ignored, or a load replaced by a
// newer one) also ends in load-failed; it is not a page error.
bool IsOwnInterruption(const GError* error) {
    return g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
           g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
}

}  // namespace

WebKitGtkBackend::WebKitGtkBackend(IWebViewBackendSink& sink, const WebViewSettings& settings, WebKitGtkScreen& screen)
    : m_sink(sink), m_screen(screen) {
    const GLibPtr<WebKitSettings> webSettings(webkit_settings_new());
    // WebKit would write the page's console text to our output as it is, newlines and all, so a
    // page could print lines that read as the host's: the console goes through our own capture.
    // No page cache: a document restored from it brings its frames back without new responses,
    // so frames of another origin in it would go unseen (see OnFrameResponse).
    g_object_set(webSettings.get(), "enable-write-console-messages-to-stdout", FALSE, "enable-page-cache", FALSE,
                 "media-playback-requires-user-gesture", settings.allowAutoPlay ? FALSE : TRUE,
                 "media-playback-allows-inline", settings.allowInlinePlay ? TRUE : FALSE, "enable-developer-extras",
                 settings.contentsDebugging ? TRUE : FALSE, nullptr);
    m_content.reset(webkit_user_content_manager_new());
    // The screen's spare view, if it has one, has started the web process this view runs in;
    // our own settings and scripts are given here, so nothing else of it carries over. A related
    // view brings its web context (ours) and WebKit refuses to be given both.
    const GLibPtr<WebKitWebView> spare = screen.TakeSpareView({});
    m_view.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(
        spare ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", spare.get(), "settings", webSettings.get(),
                             "user-content-manager", m_content.get(), nullptr)
              : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", Context(), "settings", webSettings.get(),
                             "user-content-manager", m_content.get(), nullptr))));
    InstallPageScripts();
    m_cancellable.reset(g_cancellable_new());

    gtk_fixed_put(screen.Container(), GTK_WIDGET(m_view.get()), 0, 0);
    gtk_widget_set_no_show_all(GTK_WIDGET(m_view.get()), TRUE);
    const GdkRGBA white{1.0, 1.0, 1.0, 1.0};
    webkit_web_view_set_background_color(m_view.get(), &white);
    m_presenter = std::make_unique<WebKitGtkPresenter>(screen.Container(), GTK_WIDGET(m_view.get()));
    ConnectSignals();
    screen.Register({}, *this);
}

WebKitGtkBackend::~WebKitGtkBackend() {
    Shutdown();
}

WebKitWebContext* WebKitGtkBackend::Context() {
    // Lives for the process: WebKit's network and web processes belong to it.
    static WebKitWebContext* context = webkit_web_context_new_ephemeral();
    return context;
}

void WebKitGtkBackend::ConnectSignals() {
    const auto connect = [this](const char* signal, GCallback handler) {
        m_handlers.emplace_back(m_view.get(), g_signal_connect(m_view.get(), signal, handler, this));
    };
    connect("decide-policy", G_CALLBACK(OnDecidePolicy));
    connect("load-changed", G_CALLBACK(OnLoadChanged));
    connect("load-failed", G_CALLBACK(OnLoadFailed));
    connect("notify::uri", G_CALLBACK(OnUriChanged));
    connect("resource-load-started", G_CALLBACK(OnResourceLoadStarted));
}

void WebKitGtkBackend::InstallPageScripts() {
    m_consoleHandler = GLibSignal(
        m_content.get(), g_signal_connect(m_content.get(),
                                          (std::string("script-message-received::") + CONSOLE_HANDLER).c_str(),
                                          G_CALLBACK(OnConsolePost), this));
    webkit_user_content_manager_register_script_message_handler(m_content.get(), CONSOLE_HANDLER);
    m_announcementScript.reset(webkit_user_script_new(HostAnnouncementScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    InstallNextFrameKey();
}

void WebKitGtkBackend::InstallNextFrameKey() {
    if (m_frameKeyScript) {
        webkit_user_content_manager_remove_script(m_content.get(), m_frameKeyScript.get());
        webkit_user_content_manager_remove_script(m_content.get(), m_announcementScript.get());
    }
    m_nextFrameKey = NewFrameKey();
    m_frameKeyScript.reset(webkit_user_script_new(FrameKeyScript(m_nextFrameKey).c_str(),
                                                  WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    // Scripts run in the order added: the console capture keeps the key the document was given.
    webkit_user_content_manager_add_script(m_content.get(), m_frameKeyScript.get());
    webkit_user_content_manager_add_script(m_content.get(), m_announcementScript.get());
}

void WebKitGtkBackend::Load(const std::string& url) {
    if (m_view) {
        m_hostLoad = url;
        webkit_web_view_load_uri(m_view.get(), url.c_str());
    }
}

void WebKitGtkBackend::EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) {
    if (m_view) {
        EvaluateScript(m_view.get(), script, m_cancellable.get(), m_self.Liveness(), std::move(completion));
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
    webkit_web_view_set_background_color(m_view.get(), &rgba);
}

bool WebKitGtkBackend::CanGoBack() const {
    return m_view && webkit_web_view_can_go_back(m_view.get());
}

void WebKitGtkBackend::GoBack() {
    if (m_view) {
        m_backForward = true;
        webkit_web_view_go_back(m_view.get());
    }
}

void WebKitGtkBackend::CleanCache() {
    if (!m_view) {
        return;
    }
    WebKitWebsiteDataManager* manager = webkit_web_view_get_website_data_manager(m_view.get());
    const auto types =
        static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE);
    webkit_website_data_manager_clear(manager, types, 0, nullptr, nullptr, nullptr);
}

std::string WebKitGtkBackend::Url() const {
    return m_committedUri;
}

void WebKitGtkBackend::PressBack() {
    if (m_view) {
        Engine::RunGuarded([&] { m_sink.CloseRequested(); });
    }
}

// In this order: nothing the view or the page does afterwards reaches the backend, and the
// view stops before it is taken off the screen.
void WebKitGtkBackend::Shutdown() {
    if (!m_view) {
        return;
    }
    m_screen.Unregister({}, *this);
    m_self.Revoke();
    m_presenter->Detach();  // pending completions are dropped
    g_cancellable_cancel(m_cancellable.get());
    m_cancellable.reset();
    m_handlers.clear();
    m_consoleHandler.Reset();
    webkit_user_content_manager_unregister_script_message_handler(m_content.get(), CONSOLE_HANDLER);
    m_frameKeyScript.reset();
    m_announcementScript.reset();
    webkit_web_view_stop_loading(m_view.get());
    gtk_widget_destroy(GTK_WIDGET(m_view.get()));
    m_view.reset();
    m_content.reset();
}

gboolean WebKitGtkBackend::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                          gpointer self) {
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        backend->OnFrameResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
        return FALSE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string url = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD) {
        backend->m_backForward = true;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !backend->m_hostLoad.empty() &&
        url == backend->m_hostLoad) {
        backend->m_hostLoad.clear();
        return FALSE;  // the host's own load: what it cannot show is a page error
    }
    const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    const bool gesture = webkit_navigation_action_is_user_gesture(action) != FALSE;
    bool isMessage = false;
    Engine::RunGuarded([&] { isMessage = backend->m_sink.IsMessageUrl(url); });
    if (isMessage) {
        Engine::PathTimes::Mark(Engine::PathTimes::Stage::Decided);
        webkit_policy_decision_ignore(decision);
    }
    bool taken = false;
    Engine::RunGuarded([&] { taken = backend->m_sink.DecideNavigation(backend->Vouch(url, newWindow, gesture)); });
    if (!taken && !isMessage) {
        return FALSE;
    }
    if (!isMessage) {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

// WebKitGTK does not say which frame asked for a navigation. A message carrying the key of the
// document shown comes from that document or from a frame that could read the key, which only
// a frame of its origin can. Without the key, the request is the top document's only while that
// document holds, and has held, no frame of another origin: a frame of the page's own origin
// could read the key anyway. A new window never speaks for the page. Decided here and now, so
// requests reach the component in the order the page made them.
NavigationRequest WebKitGtkBackend::Vouch(const std::string& url, bool newWindow, bool userGesture) const {
    NavigationRequest request;
    request.userGesture = userGesture;
    bool messageUrl = false;
    Engine::RunGuarded([&] { messageUrl = m_sink.IsMessageUrl(url); });
    const auto verdict = messageUrl ? m_frameKey.Check(url) : FrameKeyGate::Verdict{url, false, false};
    request.url = verdict.url;
    const bool vouched = !newWindow && (verdict.matches || (!verdict.keyed && m_foreignFrames.empty()));
    request.mainFrame = vouched;
    if (vouched) {
        request.pageUrl = m_committedUri;
        request.documentKey = m_frameKey.DocumentKey();
    }
    return request;
}

// The main resource of every frame comes here before its document is made or runs anything, and
// WebKit's messages from a page arrive in order: a frame's response is seen before anything its
// document can send. about: documents take the origin of the document that made them, which was
// seen as it loaded.
void WebKitGtkBackend::OnFrameResponse(WebKitResponsePolicyDecision* decision) {
    if (webkit_response_policy_decision_is_main_frame_main_resource(decision)) {
        return;
    }
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const std::string uri = Text(response ? webkit_uri_response_get_uri(response) : nullptr);
    if (UrlCodec::SchemeOf(uri) == "about") {
        return;
    }
    const std::string origin = UrlCodec::OriginOf(uri);
    if (!origin.empty() && origin == m_topOrigin) {
        return;
    }
    const std::string shown = origin.empty() ? "an opaque origin (" + UrlCodec::SchemeOf(uri) + ":)" : origin;
    if (std::find(m_foreignFrames.begin(), m_foreignFrames.end(), shown) == m_foreignFrames.end()) {
        m_foreignFrames.push_back(shown);
    }
}

void WebKitGtkBackend::ReportRefusedLoad(const std::string& url) {
    m_loadFailed = true;
    const int code = WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT;
    const std::string message = "The web engine refused to load the address (a restricted port or blocked address)";
    Engine::RunGuarded([&] { m_sink.LoadFailed(Payload{code, message, url}); });
}

void WebKitGtkBackend::OnConsolePost(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!value || !jsc_value_is_string(value)) {
        return;
    }
    gchar* text = jsc_value_to_string(value);
    auto post = ReadConsolePost(Text(text));
    g_free(text);
    if (!post) {
        return;
    }
    // The handler is reachable from every frame; the capture of the top document sends its key.
    if (!backend->m_frameKey.Matches(post->frameKey)) {
        std::string origins;
        for (const auto& origin : backend->m_foreignFrames) {
            origins += (origins.empty() ? "" : " or ") + origin;
        }
        post->message.sender =
            "a frame inside the page, " + (origins.empty() ? std::string("of an unknown origin") : "of " + origins);
    }
    Engine::RunGuarded([&] { backend->m_sink.ConsoleMessageLogged(post->message); });
}

void WebKitGtkBackend::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    const std::string uri = Text(webkit_web_view_get_uri(view));
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        backend->m_provisional = true;
        backend->m_loadFailed = false;
        backend->m_startedUri = uri;
        Engine::RunGuarded([&] { backend->m_sink.PageStarted(uri); });
        break;
    case WEBKIT_LOAD_REDIRECTED:
        break;
    case WEBKIT_LOAD_COMMITTED:
        backend->m_provisional = false;
        backend->m_committedUri = uri;
        // WebKit made the new document with the script installed before this commit (it hears of
        // a change only with the next navigation's decisions, which come after).
        backend->m_frameKey.Adopt(backend->m_nextFrameKey);
        backend->InstallNextFrameKey();
        backend->m_topOrigin = UrlCodec::OriginOf(uri);
        backend->m_foreignFrames.clear();
        if (backend->m_backForward) {
            backend->m_backForward = false;
            EvaluateScript(view, FrameKeyScript(backend->m_frameKey.DocumentKey()), backend->m_cancellable.get(),
                           backend->m_self.Liveness(), {});
        }
        // A restricted port, for one: WebKit shows a blank page and reports no failure.
        if (uri == "about:blank" && !backend->m_startedUri.empty() && backend->m_startedUri != "about:blank") {
            backend->ReportRefusedLoad(backend->m_startedUri);
        }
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
        Engine::RunGuarded([&] { backend->m_sink.PageFinished(status, uri); });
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
    // A failure's code is never 0, which would read as success.
    const int code = error && error->code != 0 ? error->code : -1;
    Engine::RunGuarded([&] { backend->m_sink.LoadFailed(Payload{code, message, Text(uri)}); });
    return TRUE;  // the host answers a failed load; no built-in error page
}

namespace {

// One resource being loaded, with a weak hold on its backend: the resource may finish after
// the view is gone. Its "finished" handler owns it: it goes with that handler, when the handler
// is disconnected or the resource is finalized unfinished.
struct ResourceWatch {
    Engine::WeakSelf<WebKitGtkBackend>::Ref backend;
    IWebViewBackendSink* sink = nullptr;
    std::optional<std::string> failure;  // the engine's message, when it had no answer
};

}  // namespace

// WebKit ends a resource with "failed" both when no answer came and when it dropped one
// (a 4xx/5xx script is not run), and then with "finished": the status, else the failure, is
// reported once there.
void WebKitGtkBackend::OnResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*,
                                             gpointer self) {
    auto* backend = static_cast<WebKitGtkBackend*>(self);
    if (resource == webkit_web_view_get_main_resource(view)) {
        return;  // the page's own load: PageFinished or LoadFailed
    }
    auto* watch = new ResourceWatch{backend->m_self.Watch(), &backend->m_sink, std::nullopt};
    const auto failed = +[](WebKitWebResource*, GError* error, gpointer data) {
        auto* watch = static_cast<ResourceWatch*>(data);
        if (!watch->failure && !IsOwnInterruption(error)) {
            watch->failure = Text(error ? error->message : nullptr);
        }
    };
    const auto finished = +[](WebKitWebResource* resource, gpointer data) {
        auto* watch = static_cast<ResourceWatch*>(data);
        WebKitURIResponse* response = webkit_web_resource_get_response(resource);
        const auto status = response ? static_cast<int>(webkit_uri_response_get_status_code(response)) : 0;
        if ((status >= 400 || (status == 0 && watch->failure)) && watch->backend.Get()) {
            const std::string url = Text(webkit_web_resource_get_uri(resource));
            Engine::RunGuarded(
                [&] { watch->sink->ResourceFailed(status >= 400 ? status : 0, watch->failure.value_or(""), url); });
        }
        g_signal_handlers_disconnect_matched(resource, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, watch);
    };
    const auto release = +[](gpointer data, GClosure*) { delete static_cast<ResourceWatch*>(data); };
    g_signal_connect(resource, "failed", G_CALLBACK(failed), watch);
    g_signal_connect_data(resource, "finished", G_CALLBACK(finished), watch, release, GConnectFlags{});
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
