#include "shared/webview/WebPaneImpl.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/webview/TransitionEdge.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

namespace Norvane_SDK::WebView {
namespace {

constexpr const char* LOG_PREFIX = "[Norvane SDK] [WebPane] ";

bool IsBlank(const std::string& text) {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') {
            return false;
        }
    }
    return true;
}

void CheckRect(const Platform::Rect& rect) {
    const bool finite =
        std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
    if (!finite || rect.width < 0.0f || rect.height < 0.0f) {
        throw Engine::ArgumentException("SetSize needs finite values and a size that is not negative.");
    }
}

}  // namespace

WebPaneImpl::WebPaneImpl() : m_self(this) {
    _backgroundColor = Platform::Color{29.0f / 255.0f, 38.0f / 255.0f, 48.0f / 255.0f, 1.0f};
    // Remote inspection exposes the page and its tokens to anyone at the cable, so a release
    // app keeps it off.
    if (Engine::Application::IsDevelopmentBuild() || Engine::Application::IsEditor()) {
        Platform::WebView::SetEnableWebContentsDebugging(true);
    }
    _isInited = true;
}

WebPaneImpl::~WebPaneImpl() {
    // A view nobody can reach any more would stay on screen for the rest of the run.
    if (_instance) {
        DestroyWebViewInstance();
    }
}

std::string WebPaneImpl::Url() const {
    return GetCurrentUrl();
}

std::string WebPaneImpl::GetCurrentUrl() const {
    return _instance ? _instance->Url() : std::string();
}

void WebPaneImpl::AddOnLoadCompleted(SubscriptionKey key, LoadCompletedAction handler) {
    OnLoadCompleted.Subscribe(key, std::move(handler));
}
bool WebPaneImpl::RemoveOnLoadCompleted(SubscriptionKey key) {
    return OnLoadCompleted.Unsubscribe(key);
}

void WebPaneImpl::AddOnMessageReceived(SubscriptionKey key, MessageAction handler) {
    OnMessageReceived.Subscribe(key, std::move(handler));
}
bool WebPaneImpl::RemoveOnMessageReceived(SubscriptionKey key) {
    return OnMessageReceived.Unsubscribe(key);
}

void WebPaneImpl::AddOnWebViewClosed(SubscriptionKey key, WebViewClosedAction handler) {
    OnWebViewClosed.Subscribe(key, std::move(handler));
}
bool WebPaneImpl::RemoveOnWebViewClosed(SubscriptionKey key) {
    return OnWebViewClosed.Unsubscribe(key);
}

void WebPaneImpl::SetSize(const Platform::Rect& rect) {
    CheckRect(rect);
    _frameSize = rect;
    if (_instance && _instance->GetGameObject()) {
        _instance->SetFrame(_frameSize);
        _instance->UpdateFrame();
    }
}

void WebPaneImpl::SetZoom(float zoom) {
    _frameZoom = zoom;
}

void WebPaneImpl::OpenUrl(const std::string& url, bool external, bool keepInstance) {
    Engine::Runtime::Current().StartRoutine(OpenUrlFlow(url, external, keepInstance));
}

void WebPaneImpl::ExecuteJs(const std::string& js, ScriptCallback callback) {
    if (!_instance) {
        return;
    }
    Engine::Runtime::Current().StartRoutine(ExecuteJsFlow(_instance, js, std::move(callback)));
}

void WebPaneImpl::Close() {
    if (_instance) {
        Dispose();
    }
}

void WebPaneImpl::Dispose() {
    if (_instance) {
        DestroyWebViewInstance();
    }
}

std::string WebPaneImpl::ZoomScript(float zoom) {
    std::array<char, 64> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), zoom);
    const std::string text = error == std::errc() ? std::string(digits.data(), end) : std::string("0");
    return "document.body.style.zoom = '" + text + "';";
}

void WebPaneImpl::Log(const std::string& /*message*/) {}

void WebPaneImpl::LogError(const std::string& message) {
    Engine::Log::Error(LOG_PREFIX + message);
}

void WebPaneImpl::LogFailure(const std::exception_ptr& error) {
    LogError(Engine::DescribeException(error));
}

const WebPaneImpl::ViewHandle& WebPaneImpl::RequireInstance(const char* operation) const {
    if (!_instance) {
        throw Engine::InvalidOperationException(std::string(operation) +
                                                " needs a web view component, and there is none.");
    }
    return _instance;
}

bool WebPaneImpl::IsReplaced(const ViewHandle& view) const {
    return _instance && !(_instance == view);
}

// --- Teardown ---------------------------------------------------------------------------------

void WebPaneImpl::DestroyWebViewInstance() {
    try {
        const ViewHandle view = RequireInstance("DestroyWebViewInstance");
        const auto object = view->GetGameObject();
        if (!object) {
            throw Engine::InvalidOperationException("The web view component has no scene object.");
        }
        object->SetActive(false);
        DetachHandlers(view);
        _instance = {};
        // The object goes a frame later, so that nothing still running on it this frame
        // finds it destroyed; a new component may be created meanwhile.
        Engine::Runtime::Current().StartRoutine(DestroyLater(object));
    } catch (...) {
        LogFailure(std::current_exception());
    }
}

Engine::Task<void> WebPaneImpl::DestroyLater(Engine::Handle<Engine::GameObject> object) {
    try {
        co_await Engine::NextFrame{};
        Engine::GameObject::Destroy(object);
    } catch (...) {
        LogFailure(std::current_exception());
    }
}

// --- Component events ---------------------------------------------------------------------------

void WebPaneImpl::AttachHandlers(const ViewHandle& view) {
    const AliveToken alive = m_self.Watch();
    AttachedHandlers ids;
    ids.view = view;
    ids.pageStarted = view->OnPageStarted().Subscribe([alive](ViewHandle v, const std::string& url) {
        if (WebPaneImpl* self = alive.Get()) {
            self->PageStartedHandler(std::move(v), url);
        }
    });
    ids.pageFinished = view->OnPageFinished().Subscribe([alive](ViewHandle v, int statusCode, const std::string& url) {
        if (WebPaneImpl* self = alive.Get()) {
            self->PageFinishedHandler(std::move(v), statusCode, url);
        }
    });
    ids.loadingError = view->OnLoadingErrorReceived().Subscribe(
        [alive](ViewHandle v, int errorCode, const std::string& message, const Platform::Payload& payload) {
            if (WebPaneImpl* self = alive.Get()) {
                self->LoadingErrorReceivedHandler(std::move(v), errorCode, message, payload);
            }
        });
    ids.messageReceived = view->OnMessageReceived().Subscribe([alive](ViewHandle v, const Platform::Message& message) {
        if (WebPaneImpl* self = alive.Get()) {
            self->MessageReceivedHandler(std::move(v), message);
        }
    });
    ids.orientationChanged =
        view->OnOrientationChanged().Subscribe([alive](ViewHandle v, Platform::ScreenOrientation orientation) {
            if (WebPaneImpl* self = alive.Get()) {
                self->OrientationChangedHandler(std::move(v), orientation);
            }
        });
    // Once the wrapper is gone nobody objects to closing.
    ids.shouldClose = view->OnShouldClose().Subscribe([alive](ViewHandle v) {
        WebPaneImpl* self = alive.Get();
        return self ? self->ShouldCloseHandler(std::move(v)) : true;
    });
    m_attached = std::move(ids);
}

void WebPaneImpl::DetachHandlers(const ViewHandle& view) {
    // A component created bare (kept instance, none before) never had handlers.
    if (!(m_attached.view == view)) {
        return;
    }
    view->OnPageStarted().Unsubscribe(m_attached.pageStarted);
    view->OnPageFinished().Unsubscribe(m_attached.pageFinished);
    view->OnLoadingErrorReceived().Unsubscribe(m_attached.loadingError);
    view->OnMessageReceived().Unsubscribe(m_attached.messageReceived);
    view->OnOrientationChanged().Unsubscribe(m_attached.orientationChanged);
    // The should-close handler stays: the view may still be asked while it waits to go.
}

void WebPaneImpl::PageStartedHandler(ViewHandle /*view*/, const std::string& /*url*/) {}

void WebPaneImpl::PageFinishedHandler(ViewHandle /*view*/, int /*statusCode*/, const std::string& /*url*/) {
    OnLoadCompleted.Raise();
}

void WebPaneImpl::LoadingErrorReceivedHandler(ViewHandle /*view*/, int /*errorCode*/, const std::string& /*message*/,
                                              const Platform::Payload& /*payload*/) {}

void WebPaneImpl::MessageReceivedHandler(ViewHandle /*view*/, const Platform::Message& message) {
    OnMessageReceived.Raise(message.path, message.args);
}

void WebPaneImpl::OrientationChangedHandler(ViewHandle /*view*/, Platform::ScreenOrientation /*orientation*/) {}

bool WebPaneImpl::ShouldCloseHandler(ViewHandle /*view*/) {
    OnWebViewClosed.Raise();
    return true;
}

// --- Flows --------------------------------------------------------------------------------------

void WebPaneImpl::Configure(const ViewHandle& view) {
    view->SetFrame(_frameSize);
    view->SetBackgroundColor(_backgroundColor);
    view->SetEmbeddedToolbarShown(false);
    view->SetSpinnerWhileLoading(true);
    view->SetDragInteractionEnabled(true);
    view->SetBouncesEnabled(true);
    AttachHandlers(view);
    view->UpdateFrame();
}

WebPaneImpl::ViewHandle WebPaneImpl::CreateWebViewInstanceNow(bool keepInstance) {
    try {
        if (_instance && !keepInstance) {
            DestroyWebViewInstance();
            _instance = {};
        }
        if (!_instance) {
            auto object = Engine::GameObject::Create(INSTANCE_NAME);
            Engine::GameObject::DontDestroyOnLoad(object);
            _instance = object->AddComponent<Platform::WebView>();
        }
        if (!keepInstance) {
            Configure(_instance);
        }
    } catch (...) {
        LogFailure(std::current_exception());
    }
    return _instance;
}

Engine::Task<void> WebPaneImpl::CreateWebViewInstance(bool keepInstance) {
    CreateWebViewInstanceNow(keepInstance);
    try {
        co_await Engine::NextFrame{};
    } catch (...) {
        LogFailure(std::current_exception());
    }
}

Engine::Task<void> WebPaneImpl::WaitPageLoaded() {
    return WaitPageLoaded(_instance);
}

Engine::Task<void> WebPaneImpl::WaitPageLoaded(ViewHandle view) {
    const AliveToken alive = m_self.Watch();
    // Shared with the probes' completions, which may arrive after this flow has ended.
    const auto loaded = std::make_shared<bool>(false);
    const int timeout = READINESS_TIMEOUT;
    // Counts passes in single precision, as the timeout is defined by them: 100 steps of 0.1
    // make 10.0000019, so the timeout fires in the 101st pass.
    float elapsed = 0.0f;
    while (!*loaded) {
        const ViewHandle& current = RequireInstance("WaitPageLoaded");
        if (!(current == view)) {
            co_return;  // another page took this one's place: its own flow waits for it
        }
        current->EvaluateJavaScript(READINESS_PROBE,
                                    [loaded](Platform::Payload result) { *loaded = result.data == READY_ANSWER; });
        if (*loaded) {
            break;
        }
        if (elapsed >= static_cast<float>(timeout)) {
            DestroyWebViewInstance();
            break;
        }
        co_await Engine::Delay(std::chrono::milliseconds(PROBE_INTERVAL_MS));
        if (alive.Expired()) {
            co_return;
        }
        elapsed += ELAPSED_STEP;
    }
}

Engine::Task<void> WebPaneImpl::ExecuteJsFlow(ViewHandle view, std::string js, ScriptCallback callback) {
    const AliveToken alive = m_self.Watch();
    try {
        if (!_external) {
            co_await WaitPageLoaded(view);
            if (alive.Expired() || IsReplaced(view)) {
                co_return;  // the script was meant for the page that is gone
            }
        }
        RequireInstance("ExecuteJs")
            ->EvaluateJavaScript(js, [callback = std::move(callback)](Platform::Payload result) {
                if (callback) {
                    callback(result.data);
                }
            });
    } catch (...) {
        LogFailure(std::current_exception());
    }
}

Engine::Task<void> WebPaneImpl::OpenUrlFlow(std::string url, bool external, bool keepInstance) {
    const AliveToken alive = m_self.Watch();
    try {
        _external = external;
        const ViewHandle view = CreateWebViewInstanceNow(keepInstance);
        co_await Engine::NextFrame{};
        // A later OpenUrl has its own component and flow: this one has nothing left to do.
        if (alive.Expired() || IsReplaced(view)) {
            co_return;
        }
        if (!IsBlank(url)) {
            RequireInstance("OpenUrl")->Load(url);
        }
        if (!_external) {
            // Not awaited: the zoom script waits for readiness by itself.
            ExecuteJs(ZoomScript(_frameZoom));
            co_await WaitPageLoaded(view);
            if (alive.Expired() || IsReplaced(view)) {
                co_return;
            }
        }
        const auto object = RequireInstance("OpenUrl")->GetGameObject();
        if (!object) {
            throw Engine::InvalidOperationException("The web view component has no scene object.");
        }
        object->SetActive(true);
        if (!keepInstance) {
            RequireInstance("OpenUrl")->Show(false, Platform::TransitionEdge::None, SHOW_DURATION);
        }
    } catch (...) {
        LogFailure(std::current_exception());
    }
}

}  // namespace Norvane_SDK::WebView
