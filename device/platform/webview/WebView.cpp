/*
 * Stands between the host's code and a platform backend: calls are checked, remembered where they
 * are settings, and passed on, while the backend's reports come back as traffic traces and events.
 * Switches and the backend factory live in the environment of the current runtime and are read
 * when a view is made. A frame hook keeps the backend ticking and aware of whether the scene
 * object is active. Closing sets m_closing first, which silences events and completions, then
 * shuts the backend down once; OnDestroy does the same for a view destroyed directly and undoes
 * the registrations.
 */
#include "platform/webview/WebView.h"

#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TextEncoding.h"
#include "platform/webview/MessageUrlParser.h"
#include "platform/webview/SystemLinks.h"
#include "platform/webview/UrlCodec.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {
namespace {

void CheckRect(const Rect& frame) {
    const bool finite =
        std::isfinite(frame.x) && std::isfinite(frame.y) && std::isfinite(frame.width) && std::isfinite(frame.height);
    // NaN compares false with everything and would pass the size tests, hence the separate finite
    // check. The position may be negative.
    if (!finite || frame.width < 0.0f || frame.height < 0.0f) {
        throw Engine::ArgumentException("A web view frame needs finite values and a size that is not negative.");
    }
}

void CheckColor(const Color& color) {
    for (float component : {color.r, color.g, color.b, color.a}) {
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too.
        if (!(component >= 0.0f && component <= 1.0f)) {
            throw Engine::ArgumentException("Colour components must lie between 0 and 1.");
        }
    }
}

void CheckDuration(float duration) {
    if (!(std::isfinite(duration) && duration >= 0.0f)) {
        throw Engine::ArgumentException("A transition needs a finite duration that is not negative.");
    }
}

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 sequences stay as they
// are.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

}  // namespace

WebView::BackendFactory WebView::SetBackendFactory(BackendFactory factory) {
    // Handing back the old factory lets a caller restore it later. Views that exist keep the
    // backend they were made with.
    return std::exchange(WebViewEnvironment::Current().BackendFactory(), std::move(factory));
}

bool WebView::HasBackendFactory() {
    return static_cast<bool>(WebViewEnvironment::Current().BackendFactory());
}

void WebView::SetForwardWebConsoleToNativeOutput(bool enabled) {
    WebViewEnvironment::Current().Settings().forwardConsole = enabled;
}
bool WebView::ForwardWebConsoleToNativeOutput() {
    return WebViewEnvironment::Current().Settings().forwardConsole;
}
void WebView::SetAllowAutoPlay(bool enabled) {
    WebViewEnvironment::Current().Settings().allowAutoPlay = enabled;
}
bool WebView::AllowAutoPlay() {
    return WebViewEnvironment::Current().Settings().allowAutoPlay;
}
void WebView::SetAllowInlinePlay(bool enabled) {
    WebViewEnvironment::Current().Settings().allowInlinePlay = enabled;
}
bool WebView::AllowInlinePlay() {
    return WebViewEnvironment::Current().Settings().allowInlinePlay;
}
void WebView::SetEnableWebContentsDebugging(bool enabled) {
    WebViewEnvironment::Current().Settings().contentsDebugging = enabled;
}
bool WebView::WebContentsDebuggingEnabled() {
    return WebViewEnvironment::Current().Settings().contentsDebugging;
}
void WebView::ResetGlobalSettings() {
    WebViewEnvironment::Current().Settings() = WebViewSettings{};
}

// The environment is remembered here, so that tracing and leaving the view list use the one the
// view was made in, even if no runtime is current by then.
WebView::WebView() : m_environment(&WebViewEnvironment::Current()) {
    Engine::AssertMainThread();
    const auto& factory = m_environment->BackendFactory();
    if (!factory) {
        throw Engine::InvalidOperationException(
            "No web view backend: the host must call WebView::SetBackendFactory before it attaches a web view.");
    }
    // The view serves as the sink from here on, but Self() needs a shared pointer that owns the
    // view, and none exists during construction. A factory must therefore not report events before
    // it returns.
    m_backend = factory(*this, m_environment->Settings());
    if (!m_backend) {
        throw Engine::InvalidOperationException("The web view backend factory made no backend.");
    }
    // Runs even while the scene object is inactive, which is when the view must be hidden.
    m_frameHookId = Engine::Runtime::Current().AddFrameHook([self = m_self.Watch()] {
        // Empty once OnDestroy has revoked m_self, so a late call of the hook does nothing.
        if (WebView* view = self.Get()) {
            view->OnFrame();
        }
    });
    // Last on purpose: the list holds raw pointers, and a constructor that threw after this would
    // leave a dangling one behind.
    m_environment->m_views.push_back(this);
}

// Shutting down the backend and leaving the view list are the work of OnDestroy, not of the
// destructor.
WebView::~WebView() = default;

void WebView::SetCacheMode(CacheMode mode) {
    ThrowIfClosed("SetCacheMode");
    m_cacheMode = mode;
    m_backend->SetCacheMode(mode);
}

void WebView::SetFullScreen(bool fullScreen) {
    ThrowIfClosed("SetFullScreen");
    m_fullScreen = fullScreen;
    m_backend->SetFullScreen(fullScreen);
}

void WebView::SetFrame(const Rect& frame) {
    ThrowIfClosed("SetFrame");
    // Checked before anything is stored, so a refused frame leaves the previous one in force for
    // UpdateFrame.
    CheckRect(frame);
    m_frame = frame;
    m_backend->ApplyFrame(m_frame);
}

void WebView::UpdateFrame() {
    ThrowIfClosed("UpdateFrame");
    m_backend->ApplyFrame(m_frame);
}

void WebView::SetBackgroundColor(const Color& color) {
    ThrowIfClosed("SetBackgroundColor");
    CheckColor(color);
    m_backgroundColor = color;
    m_backend->SetBackgroundColor(color);
}

void WebView::SetEmbeddedToolbarShown(bool shown) {
    ThrowIfClosed("SetEmbeddedToolbarShown");
    m_toolbarShown = shown;
    m_backend->SetEmbeddedToolbarShown(shown);
}

void WebView::SetSpinnerWhileLoading(bool enabled) {
    ThrowIfClosed("SetSpinnerWhileLoading");
    m_spinnerWhileLoading = enabled;
    m_backend->SetSpinnerWhileLoading(enabled);
}

void WebView::SetDragInteractionEnabled(bool enabled) {
    ThrowIfClosed("SetDragInteractionEnabled");
    m_dragInteraction = enabled;
    m_backend->SetDragInteractionEnabled(enabled);
}

void WebView::SetBouncesEnabled(bool enabled) {
    ThrowIfClosed("SetBouncesEnabled");
    m_bounces = enabled;
    m_backend->SetBouncesEnabled(enabled);
}

// Builds the new list aside and swaps it in at the end, so one bad scheme throws and leaves the
// current schemes untouched. Duplicates are dropped after lowering: "App", "app", "x" gives "app",
// "x". The backend is not told, as it asks through IsMessageUrl.
void WebView::SetMessageSchemes(std::vector<std::string> schemes) {
    if (schemes.empty()) {
        throw Engine::ArgumentException("A web view needs at least one message scheme.");
    }
    std::vector<std::string> lowered;
    for (auto& scheme : schemes) {
        if (!UrlCodec::IsValidScheme(scheme)) {
            throw Engine::ArgumentException("\"" + scheme + "\" is not a URL scheme.");
        }
        scheme = Lower(std::move(scheme));
        if (std::find(lowered.begin(), lowered.end(), scheme) == lowered.end()) {
            lowered.push_back(std::move(scheme));
        }
    }
    m_messageSchemes = std::move(lowered);
}

void WebView::Load(const std::string& url, bool skipEncoding) {
    ThrowIfClosed("Load");
    if (url.empty()) {
        throw Engine::ArgumentException("Load needs a URL.");
    }
    m_backend->Load(skipEncoding ? url : UrlCodec::EncodeUrl(url));
}

void WebView::Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    ThrowIfClosed("Show");
    CheckDuration(duration);
    // Set as the transition begins, so IsShown() is true during a show and, by the same rule in
    // Hide, already false while a hide is still running.
    m_shown = true;
    m_backend->Show(fade, edge, duration, Guarded(std::move(completion)));
}

void WebView::Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    ThrowIfClosed("Hide");
    CheckDuration(duration);
    m_shown = false;
    m_backend->Hide(fade, edge, duration, Guarded(std::move(completion)));
}

bool WebView::CanGoBack() const {
    // Answers false for a closing view instead of throwing, unlike the operations that change
    // something.
    return !m_closing && m_backend->CanGoBack();
}

void WebView::GoBack() {
    ThrowIfClosed("GoBack");
    m_backend->GoBack();
}

void WebView::CleanCache() {
    ThrowIfClosed("CleanCache");
    m_backend->CleanCache();
}

void WebView::EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) {
    ThrowIfClosed("EvaluateJavaScript");
    Trace(WebViewTrafficKind::Script, 0, script, Url());
    // A weak pointer, so that a script still running does not keep the view alive.
    std::weak_ptr<Component> weak = weak_from_this();
    m_backend->EvaluateJavaScript(script, [weak, completion = std::move(completion)](Payload payload) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        // The view can be closing yet still exist until it is destroyed, so both are tested before
        // the result is passed on.
        if (!completion || !self || self->m_closing) {
            return;
        }
        Engine::RunGuarded([&] { completion(std::move(payload)); });
    });
}

std::string WebView::Url() const {
    // Tests the shutdown flag rather than m_closing: until ShutdownBackend has saved the last URL,
    // the backend still has to be asked.
    return m_backendShutDown ? m_lastUrl : m_backend->Url();
}

bool WebView::IsShown() const {
    if (!m_shown || m_closing) {
        return false;
    }
    auto object = GetGameObject();
    return object && object->ActiveSelf();
}

void WebView::PageStarted(const std::string& url) {
    if (!m_closing) {
        m_pageStarted.Raise(Self(), url);
    }
}

void WebView::PageFinished(int statusCode, const std::string& url) {
    // Traced even while the view is closing; only the event is held back.
    Trace(WebViewTrafficKind::Finished, statusCode, {}, url);
    if (!m_closing) {
        m_pageFinished.Raise(Self(), statusCode, url);
    }
}

void WebView::LoadFailed(const Payload& failure) {
    Trace(WebViewTrafficKind::Error, failure.resultCode, failure.data, failure.extra);
    if (m_closing) {
        return;
    }
    const auto self = Self();
    m_pageError.Raise(self, failure.resultCode, failure.data);
    // Asked again because a subscriber to the page error may have closed the view.
    if (!m_closing) {
        m_loadingError.Raise(self, failure.resultCode, failure.data, failure);
    }
}

// Only traced: the page still shows, so it is no loading error of the view's.
void WebView::ResourceFailed(int statusCode, const std::string& message, const std::string& url) {
    // Status 0 says nothing by itself, so the message goes into the text: "a.js" with "timed out"
    // becomes "a.js (timed out)". With any other status the code is traced and the URL stands
    // alone.
    Trace(WebViewTrafficKind::ResourceError, statusCode, statusCode == 0 ? url + " (" + message + ")" : url, Url());
}

void WebView::OrientationChanged(ScreenOrientation orientation) {
    if (!m_closing) {
        m_orientationChanged.Raise(Self(), orientation);
    }
}

bool WebView::IsMessageUrl(const std::string& url) const {
    const std::string scheme = UrlCodec::SchemeOf(url);
    // Both sides are in lower case, so a plain comparison is enough. A URL without a scheme gives
    // "", which is never in the list because SetMessageSchemes accepts only valid schemes.
    return std::find(m_messageSchemes.begin(), m_messageSchemes.end(), scheme) != m_messageSchemes.end();
}

// Returns true when the navigation has been dealt with here and false when the page should load.
// Message schemes are tested first, so a scheme registered for messages is never treated as a
// system link. A closing view raises nothing but still returns true for messages and links, so the
// answer does not depend on its state.
bool WebView::DecideNavigation(const NavigationRequest& request) {
    if (IsMessageUrl(request.url)) {
        // Seen before the subscribers: a reply can be run while the message is handled.
        Trace(WebViewTrafficKind::Message, 0, request.url, request.pageUrl);
    } else if (!IsShownByWebView(request.url)) {
        // mailto:, tel: and the like: no page to load, and no page error either.
        if (!m_closing && IsSystemLink(request.url)) {
            if (m_systemLinkRequested.Count() == 0) {
                // The URL comes from the page; escaping its control characters keeps it from
                // breaking up the log.
                Engine::Log::Warning("Not opening a link that no one was asked about: " +
                                     Engine::TextEncoding::EscapeControlCharacters(request.url));
            } else {
                m_systemLinkRequested.Raise(Self(), SystemLinkRequest{request.url, request.pageUrl, request.userGesture});
            }
        } else if (!m_closing) {
            Engine::Log::Warning("Not opening a link that no system handler may take: " +
                                 Engine::TextEncoding::EscapeControlCharacters(request.url));
        }
        return true;
    }
    auto message = MessageUrlParser::Parse(request.url, m_messageSchemes, request.pageUrl);
    if (!message) {
        return false;
    }
    // The parser is not given the document key, so it is copied over before subscribers see the
    // message.
    message->documentKey = request.documentKey;
    if (!m_closing) {
        m_messageReceived.Raise(Self(), *message);
    }
    return true;
}

void WebView::ConsoleMessageLogged(const ConsoleMessage& message) {
    // One line, whatever the page wrote, and never one that reads as the host's own.
    std::string line = message.sender.empty() ? std::string() : "(from " + message.sender + ") ";
    // Sender "ads", text "hi" and source "a.js" give "(from ads) hi (a.js)"; an empty sender or
    // source is left out. Only this traced line is escaped, while subscribers get the message as
    // reported.
    line += message.source.empty() ? message.text : message.text + " (" + message.source + ")";
    Trace(WebViewTrafficKind::Console, static_cast<int>(message.level),
          Engine::TextEncoding::EscapeControlCharacters(line), Url());
    if (!m_closing) {
        m_consoleMessage.Raise(Self(), message);
    }
}

bool WebView::CloseRequested() {
    if (m_closing) {
        return true;
    }
    const auto self = Self();
    bool allAgree = true;
    m_shouldClose.ForEach([&](const ShouldCloseEvent::Handler& handler) {
        // Stays false if the handler throws, which makes a failing subscriber a no. The loop goes
        // on after a no, so the later subscribers are asked as well.
        bool answer = false;
        Engine::RunGuarded([&] { answer = handler(self); });
        allAgree = allAgree && answer;
    });
    // A handler may itself have closed the view; then the shutdown is not started a second time
    // here.
    if (!allAgree || m_closing) {
        return allAgree;
    }
    // Set before the shutdown, so that whatever the backend reports while it goes down raises no
    // event.
    m_closing = true;
    ShutdownBackend();
    Engine::Component::Destroy(self);
    return true;
}

void WebView::Trace(WebViewTrafficKind kind, int code, const std::string& text, const std::string& pageUrl) {
    auto& traffic = m_environment->OnTraffic();
    // Scripts are left out of the trace while the environment's m_hostScripts count is above zero;
    // other kinds are still traced.
    if (kind == WebViewTrafficKind::Script && m_environment->m_hostScripts > 0) {
        return;
    }
    if (traffic.Count() > 0) {
        traffic.Raise(WebViewTraffic{kind, code, text, pageUrl});
    }
}

// Reached after CloseRequested or when the component is destroyed directly, so each step must bear
// having been done already. Leaving the list matters most, since Views() dereferences its raw
// pointers.
void WebView::OnDestroy() {
    m_closing = true;
    auto& views = m_environment->m_views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    ShutdownBackend();
    if (m_frameHookId != 0) {
        // The runtime may be gone before its components; then there is no hook left to remove.
        if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent()) {
            runtime->RemoveFrameHook(m_frameHookId);
        }
        m_frameHookId = 0;
    }
    m_self.Revoke();
}

Engine::Handle<WebView> WebView::Self() {
    return Engine::Handle<WebView>(std::static_pointer_cast<WebView>(shared_from_this()));
}

void WebView::ThrowIfClosed(const char* operation) const {
    Engine::AssertMainThread();
    if (m_closing) {
        throw Engine::InvalidOperationException(std::string(operation) + " was called on a web view that has closed.");
    }
}

void WebView::SyncHostActive() {
    if (m_backendShutDown) {
        return;
    }
    auto object = GetGameObject();
    const bool active = object && object->ActiveSelf();
    // Called from OnEnable, OnDisable and every frame, but only a change reaches the backend.
    // m_hostActive starts as true, so a view on an inactive object sends false at the first call.
    if (active != m_hostActive) {
        m_hostActive = active;
        m_backend->SetHostActive(active);
    }
}

void WebView::OnFrame() {
    if (m_backendShutDown) {
        return;
    }
    // Before Tick, so the backend steps with the current active state.
    SyncHostActive();
    m_backend->Tick();
}

void WebView::ShutdownBackend() {
    if (!m_backendShutDown) {
        // A shut-down backend has no page any more; the last URL stays readable.
        m_lastUrl = m_backend->Url();
        // Set before Shutdown, so that a call back into Url() or OnFrame() from there no longer
        // reaches the backend, and a nested shutdown does nothing.
        m_backendShutDown = true;
        m_backend->Shutdown();
    }
}

// Wraps a transition's completion so that it runs only while the view exists and is not closing,
// and inside the failure boundary. An empty completion is accepted and skipped, so F must be
// testable as a bool.
template <class F>
std::function<void()> WebView::Guarded(F completion) {
    std::weak_ptr<Component> weak = weak_from_this();
    return [weak, completion = std::move(completion)] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (completion && self && !self->m_closing) {
            Engine::RunGuarded(completion);
        }
    };
}

WebViewEnvironment& WebViewEnvironment::Current() {
    return Engine::Runtime::Current().Service<WebViewEnvironment>();
}

std::vector<Engine::Handle<WebView>> WebViewEnvironment::Views() const {
    std::vector<Engine::Handle<WebView>> views;
    for (WebView* view : m_views) {
        // A closing view stays in the list until its OnDestroy runs, so it has to be skipped here.
        if (!view->IsClosing()) {
            views.push_back(Engine::Handle<WebView>(std::static_pointer_cast<WebView>(view->shared_from_this())));
        }
    }
    return views;
}

const char* ConsoleLevelName(ConsoleLevel level) {
    switch (level) {
    case ConsoleLevel::Debug:
        return "debug";
    case ConsoleLevel::Log:
        return "log";
    case ConsoleLevel::Info:
        return "info";
    case ConsoleLevel::Warning:
        return "warn";
    case ConsoleLevel::Error:
        return "error";
    }
    // Reached only by a value outside the enumerators, which then reads as an ordinary log line.
    return "log";
}

}  // namespace Platform
