#include "platform/webview/android/AndroidWebViewBackend.h"

#include "engine/Exception.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/java/Proxy.h"
#include "platform/webview/UrlCodec.h"
#include "platform/webview/android/AndroidViewSet.h"
#include "platform/webview/android/AndroidWebClasses.h"
#include "platform/webview/android/AndroidWebViewChannel.h"
#include "platform/webview/android/AndroidWebViewNatives.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

using namespace AndroidWeb;
using Java::GlobalRef;
using Java::LocalRef;

namespace {

std::int32_t Pixels(float value) {
    return static_cast<std::int32_t>(std::lround(value));
}

// Android answers an evaluation with the value as JSON; the component wants strings as they
// are and every other value as its JSON text.
std::string ResultText(const std::string& json) {
    try {
        const auto value = Engine::Json::Parse(json);
        if (value.is_string()) {
            return value.get<std::string>();
        }
    } catch (const std::exception&) {
    }
    return json;
}

}  // namespace

AndroidWebViewBackend::AndroidWebViewBackend(IWebViewBackendSink& sink, const WebViewSettings& settings,
                                             GlobalRef activity, std::shared_ptr<AndroidWebViews::LiveList> live)
    : m_sink(sink),
      m_activity(std::move(activity)),
      m_live(std::move(live)),
      m_channel(std::make_shared<AndroidWebViewChannel>(m_self.Watch())),
      m_views(std::make_shared<AndroidViewSet>(m_activity)),
      m_transition([this] { ApplyVisibility(); }) {
    if (!m_activity) {
        throw Engine::ArgumentException("An Android web view needs the activity it is shown in.");
    }
    AndroidWebViewNatives::Register();

    const bool autoPlay = settings.allowAutoPlay;
    const bool debugging = settings.contentsDebugging;
    OnUi([channel = m_channel, autoPlay, debugging](AndroidViewSet& views) {
        views.Build(channel, autoPlay, debugging);
    });
    m_live->push_back(this);
    // A transition's end is due on the frame clock; reports from the UI thread wake the loop.
    auto untilTransitionEnd = [this](Engine::FrameDemand& demand) {
        if (const auto end = m_transition.EndTime()) {
            demand.dueTime = std::min(demand.dueTime.value_or(*end), *end);
        }
    };
    m_frameHook = Engine::Runtime::Current().AddFrameHook([this] { OnFrame(); }, std::move(untilTransitionEnd));
}

AndroidWebViewBackend::~AndroidWebViewBackend() {
    Shutdown();
}

void AndroidWebViewBackend::OnUi(std::function<void(AndroidViewSet& views)> work) {
    auto runnable = Java::Proxy::Runnable([views = m_views, work = std::move(work)] {
        if (views->Destroyed()) {
            return;
        }
        try {
            work(*views);
        } catch (const std::exception& error) {
            Engine::Log::Error(std::string("Android web view: ") + error.what());
        }
    });
    ActivityClass::Call(m_activity, ActivityClass::Method::RunOnUiThread, runnable);
}
void AndroidWebViewBackend::Load(const std::string& url) {
    if (m_shutDown) {
        return;
    }
    OnUi([url](AndroidViewSet& views) { WebViewClass::Call(views.View(), WebViewClass::Method::LoadUrl, url); });
}

void AndroidWebViewBackend::EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) {
    if (m_shutDown) {
        return;
    }
    const std::uint64_t id = m_nextEvaluation++;
    m_evaluations.emplace(id, std::move(completion));
    OnUi([script, id, channel = m_channel](AndroidViewSet& views) {
        auto answer = [channel, id](Payload payload) {
            channel->Deliver([id, payload = std::move(payload)](AndroidWebViewBackend* backend) {
                if (backend) {
                    backend->OnEvaluated(id, payload);
                }
            });
        };
        try {
            auto callback =
                Java::Proxy::Create({"android/webkit/ValueCallback"}, [answer](const Java::ProxyCall& call) {
                    if (call.Method() == "onReceiveValue") {
                        answer(Payload{0, ResultText(call.StringArg(0).value_or("null")), {}});
                    }
                    return Java::ProxyValue{};
                });
            WebViewClass::Call(views.View(), WebViewClass::Method::EvaluateJavascript, script, callback);
        } catch (const std::exception& error) {
            // The view never got the script, so no value will come: the caller hears why instead.
            answer(Payload{-1, std::string("the web view could not run the script: ") + error.what(), {}});
        }
    });
}

void AndroidWebViewBackend::OnEvaluated(std::uint64_t id, const Payload& payload) {
    const auto it = m_evaluations.find(id);
    if (it == m_evaluations.end()) {
        return;
    }
    auto completion = std::move(it->second);
    m_evaluations.erase(it);
    if (completion) {
        completion(payload);
    }
}

void AndroidWebViewBackend::OnConsoleMessage(NativesKey, const std::string& level, const std::string& text,
                                             const std::string& sourceId, int lineNumber) {
    ConsoleMessage message;
    message.level = level == "ERROR"     ? ConsoleLevel::Error
                    : level == "WARNING" ? ConsoleLevel::Warning
                    : level == "DEBUG"   ? ConsoleLevel::Debug
                    : level == "TIP"     ? ConsoleLevel::Info
                                         : ConsoleLevel::Log;
    message.text = text;
    if (!sourceId.empty()) {
        message.source = lineNumber > 0 ? sourceId + ":" + std::to_string(lineNumber) : sourceId;
    }
    // Android names the script that wrote, not the frame: one of another origin than the page's
    // is named, for it may be a frame's. A source that is no URL ("", "undefined" for evaluated
    // code) says nothing either way.
    const std::string origin = UrlCodec::OriginOf(sourceId);
    if (!UrlCodec::SchemeOf(sourceId).empty() && (origin.empty() || origin != UrlCodec::OriginOf(m_url))) {
        message.sender = "a frame or script " + (origin.empty() ? std::string("of an unknown origin") : "of " + origin);
    }
    m_sink.ConsoleMessageLogged(message);
}

void AndroidWebViewBackend::Show(bool, TransitionEdge, float duration, std::function<void()> completion) {
    if (m_shutDown) {
        return;  // nothing is shown once shut down, and the runtime may be gone
    }
    m_transition.Show(duration, Engine::Runtime::Current().PreciseTime(), std::move(completion));
}

void AndroidWebViewBackend::Hide(bool, TransitionEdge, float duration, std::function<void()> completion) {
    if (m_shutDown) {
        return;  // nothing is shown once shut down, and the runtime may be gone
    }
    m_transition.Hide(duration, Engine::Runtime::Current().PreciseTime(), std::move(completion));
}

void AndroidWebViewBackend::RunPendingReports() {
    m_channel->Drain();
}

void AndroidWebViewBackend::OnFrame() {
    m_channel->Drain();
    m_transition.Step(Engine::Runtime::Current().PreciseTime());
}

void AndroidWebViewBackend::ApplyVisibility() {
    if (m_shutDown) {
        return;
    }
    const bool visible = m_transition.Visible();
    if (m_appliedVisible == visible) {
        return;
    }
    m_appliedVisible = visible;
    OnUi([visible](AndroidViewSet& views) {
        const auto which = visible ? ViewClass::Field::Visible : ViewClass::Field::Invisible;
        ViewClass::Call(views.View(), ViewClass::Method::SetVisibility, ViewClass::GetStatic<std::int32_t>(which));
    });
}

void AndroidWebViewBackend::ApplyFrame(const Rect& frame) {
    if (m_shutDown) {
        return;
    }
    OnUi([frame](AndroidViewSet& views) {
        LocalRef<jobject> params = FrameLayoutParamsClass::New(FrameLayoutParamsClass::Method::Construct,
                                                               Pixels(frame.width), Pixels(frame.height));
        FrameLayoutParamsClass::Set(params, FrameLayoutParamsClass::Field::LeftMargin, Pixels(frame.x));
        FrameLayoutParamsClass::Set(params, FrameLayoutParamsClass::Field::TopMargin, Pixels(frame.y));
        ViewClass::Call(views.View(), ViewClass::Method::SetLayoutParams, params);
    });
}

void AndroidWebViewBackend::SetHostActive(bool active) {
    m_transition.SetHostActive(active);
}

void AndroidWebViewBackend::SetCacheMode(CacheMode mode) {
    if (m_shutDown) {
        return;
    }
    OnUi([mode](AndroidViewSet& views) {
        LocalRef<jobject> web = WebViewClass::Call<LocalRef<jobject>>(views.View(), WebViewClass::Method::GetSettings);
        const auto which =
            mode == CacheMode::NoCache ? WebSettingsClass::Field::LoadNoCache : WebSettingsClass::Field::LoadDefault;
        WebSettingsClass::Call(web, WebSettingsClass::Method::SetCacheMode,
                               WebSettingsClass::GetStatic<std::int32_t>(which));
    });
}

void AndroidWebViewBackend::SetBackgroundColor(const Color& color) {
    if (m_shutDown) {
        return;
    }
    OnUi([argb = AndroidViewSet::Argb(color)](AndroidViewSet& views) {
        ViewClass::Call(views.View(), ViewClass::Method::SetBackgroundColor, argb);
    });
}

void AndroidWebViewBackend::GoBack() {
    if (m_shutDown) {
        return;
    }
    OnUi([](AndroidViewSet& views) { WebViewClass::Call(views.View(), WebViewClass::Method::GoBack); });
}

void AndroidWebViewBackend::CleanCache() {
    if (m_shutDown) {
        return;
    }
    OnUi([](AndroidViewSet& views) { WebViewClass::Call(views.View(), WebViewClass::Method::ClearCache, true); });
}

bool AndroidWebViewBackend::RequestClose() {
    return !m_shutDown && m_sink.CloseRequested();
}

bool AndroidWebViewBackend::OnNavigation(NativesKey, const NavigationRequest& request) {
    if (m_shutDown) {
        return true;
    }
    if (!m_sink.IsMessageUrl(request.url)) {
        // Only the top document speaks for the page (for a link the system would open).
        NavigationRequest vouched = request;
        if (!request.mainFrame) {
            vouched.pageUrl.clear();
        } else {
            vouched.documentKey = m_frameKey.DocumentKey();
        }
        return m_sink.DecideNavigation(vouched);
    }
    DeliverMessage(request);
    return true;  // a page message is never loaded
}

// Android vouches for the main frame. A frame inside the page speaks for the page only with the
// page's key, which a frame of another origin cannot read; without it, it is refused at once, so
// messages reach the component in the order the page sent them.
void AndroidWebViewBackend::DeliverMessage(const NavigationRequest& request) {
    const auto verdict = m_frameKey.Check(request.url);
    NavigationRequest vouched{verdict.url, {}, request.mainFrame, {}, request.userGesture};
    if (request.mainFrame || verdict.matches) {
        vouched.pageUrl = request.pageUrl;
        vouched.documentKey = m_frameKey.DocumentKey();
    }
    m_sink.DecideNavigation(vouched);
}

// Each committed page gets a fresh key; it is handed again when the page has loaded, in case
// the first went to the page before.
void AndroidWebViewBackend::HandFrameKey(bool fresh) {
    if (fresh || !m_frameKey.HasKey()) {
        m_frameKey.Renew();
    }
    EvaluateJavaScript(FrameKeyScript(m_frameKey.DocumentKey()), {});
}

void AndroidWebViewBackend::OnPageStarted(NativesKey, const std::string& url) {
    m_loadFailed = false;
    m_statusCode = 200;
    m_sink.PageStarted(url);
}

void AndroidWebViewBackend::OnHistoryChanged(NativesKey, const std::string& url, bool canGoBack) {
    const bool newPage = url != m_url;
    m_url = url;
    m_canGoBack = canGoBack;
    if (newPage) {
        HandFrameKey(true);
    }
}

// Android tells only of failing statuses; a page that loaded without one answered 200.
void AndroidWebViewBackend::OnHttpError(NativesKey, int statusCode) {
    m_statusCode = statusCode;
}

void AndroidWebViewBackend::OnResourceFailed(NativesKey, int statusCode, const std::string& description,
                                             const std::string& url) {
    m_sink.ResourceFailed(statusCode, description, url);
}

void AndroidWebViewBackend::OnLoadError(NativesKey, int errorCode, const std::string& description,
                                        const std::string& url) {
    m_loadFailed = true;
    m_sink.LoadFailed(Payload{errorCode, description, url});
}

// Android also finishes a page whose load failed; that one was reported as the failure.
void AndroidWebViewBackend::OnPageFinished(NativesKey, const std::string& url, bool canGoBack) {
    m_canGoBack = canGoBack;
    HandFrameKey(false);
    if (!m_loadFailed) {
        m_sink.PageFinished(m_statusCode, url);
    }
}

void AndroidWebViewBackend::Shutdown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    if (auto* runtime = Engine::Runtime::TryCurrent(); runtime && m_frameHook != 0) {
        runtime->RemoveFrameHook(m_frameHook);
        m_frameHook = 0;
    }
    m_live->erase(std::remove(m_live->begin(), m_live->end(), this), m_live->end());
    m_self.Revoke();
    m_transition.Detach();  // pending completions are dropped
    m_evaluations.clear();
    m_channel->Close();  // a navigation question still waiting is refused
    try {
        auto runnable = Java::Proxy::Runnable([views = m_views] {
            if (views->Destroyed()) {
                return;
            }
            try {
                views->Destroy();
            } catch (const std::exception& error) {
                Engine::Log::Error(std::string("Android web view: ") + error.what());
            }
        });
        ActivityClass::Call(m_activity, ActivityClass::Method::RunOnUiThread, runnable);
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Android web view: ") + error.what());
    }
}

}  // namespace Platform
