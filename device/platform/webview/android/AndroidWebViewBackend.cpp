#include "platform/webview/android/AndroidWebViewBackend.h"

#include "engine/Exception.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/MainLoopWaker.h"
#include "engine/Runtime.h"
#include "platform/java/JavaBindingError.h"
#include "platform/java/JavaString.h"
#include "platform/java/Proxy.h"
#include "platform/webview/FrameKey.h"
#include "platform/webview/UrlCodec.h"
#include "platform/webview/android/AndroidWebClasses.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Platform {

using namespace AndroidWeb;
using Java::GlobalRef;
using Java::LocalRef;

namespace {

// How long the UI thread waits for the main thread to decide a navigation before it refuses
// it; the main thread only waits for the UI thread through such questions, never the other way.
constexpr auto DECISION_TIMEOUT = std::chrono::seconds(10);

std::int32_t Argb(const Color& color) {
    auto channel = [](float value) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    const std::uint32_t argb =
        channel(color.a) << 24U | channel(color.r) << 16U | channel(color.g) << 8U | channel(color.b);
    return static_cast<std::int32_t>(argb);
}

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

// The views of one backend, touched on the UI thread only.
struct AndroidWebViewBackend::Views {
    GlobalRef activity;
    GlobalRef container;
    GlobalRef view;
    GlobalRef client;
    GlobalRef chromeClient;
    bool destroyed = false;
};

// Between the Java client and views (UI thread) and the backend (main thread). The Java client
// holds it through its handle until it is released, so it outlives the backend when it must.
struct AndroidWebViewBackend::Channel {
    using Report = std::function<void(AndroidWebViewBackend* backend)>;

    std::thread::id mainThread;
    std::mutex mutex;
    std::vector<Report> queue;
    // Set when the backend shuts down: later reports find no backend at once, on their thread.
    bool closed = false;
    // Main thread only; null once the backend has shut down.
    AndroidWebViewBackend* backend = nullptr;

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }

    // Runs the report at once on the main thread, else at the start of its next frame. A report
    // still queued when the backend goes runs with null, so that nothing waits for ever.
    void Deliver(Report report) {
        if (OnMainThread()) {
            // Outside a frame (a device's UI thread): what the report left to do gets one.
            Engine::RunGuarded([&] { report(backend); });
            Engine::MainLoopWaker::Wake();
            return;
        }
        {
            std::lock_guard lock(mutex);
            if (!closed) {
                queue.push_back(std::move(report));
                report = nullptr;
            }
        }
        if (report) {
            Engine::RunGuarded([&] { report(nullptr); });
            return;
        }
        Engine::MainLoopWaker::Wake();
    }

    // The backend is going: what is queued, and whatever comes later, finds it gone.
    void Close() {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        backend = nullptr;
        Drain();
    }

    void Drain() {
        std::vector<Report> due;
        {
            std::lock_guard lock(mutex);
            due.swap(queue);
        }
        for (auto& report : due) {
            Engine::RunGuarded([&] { report(backend); });
        }
    }

    // The page asks to navigate: the component decides on the main thread. A question that
    // gets no answer in time, or outlives the backend, refuses the navigation.
    bool Decide(NavigationRequest request) {
        if (OnMainThread()) {
            bool message = true;
            Engine::RunGuarded([&] { message = backend == nullptr || backend->OnNavigation(request); });
            return message;
        }
        auto answer = std::make_shared<std::promise<bool>>();
        auto future = answer->get_future();
        Deliver([answer, request](AndroidWebViewBackend* target) {
            bool message = true;
            try {
                message = target == nullptr || target->OnNavigation(request);
            } catch (...) {
                answer->set_value(true);
                throw;
            }
            answer->set_value(message);
        });
        if (future.wait_for(DECISION_TIMEOUT) != std::future_status::ready) {
            Engine::Log::Warning("A navigation to " + request.url + " got no answer from the main thread; not loaded");
            return true;
        }
        return future.get();
    }
};

namespace {

using ChannelHandle = std::shared_ptr<AndroidWebViewBackend::Channel>;

AndroidWebViewBackend::Channel& ChannelOf(jlong handle) {
    return **reinterpret_cast<ChannelHandle*>(handle);
}

std::string Text(JNIEnv* env, jstring text) {
    return Java::FromJavaString(env, text).value_or("");
}

// The natives of engine.bridge.NativeWebViewClient, on the UI thread. No failure may unwind into
// the VM: each is logged.
template <class F>
void Native(const char* what, F&& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Web view client ") + what + ": " + error.what());
    } catch (...) {
        Engine::Log::Error(std::string("Web view client ") + what + ": unknown failure");
    }
}

jboolean JNICALL ShouldOverrideUrlLoading(JNIEnv* env, jclass, jlong handle, jstring url, jboolean mainFrame,
                                          jboolean gesture, jstring pageUrl) {
    bool overridden = true;
    Native("shouldOverrideUrlLoading", [&] {
        NavigationRequest request;
        request.url = Text(env, url);
        request.pageUrl = Text(env, pageUrl);
        request.mainFrame = mainFrame == JNI_TRUE;
        request.userGesture = gesture == JNI_TRUE;
        overridden = ChannelOf(handle).Decide(std::move(request));
    });
    return overridden ? JNI_TRUE : JNI_FALSE;
}

void JNICALL PageStarted(JNIEnv* env, jclass, jlong handle, jstring url) {
    Native("onPageStarted", [&] {
        ChannelOf(handle).Deliver([url = Text(env, url)](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnPageStarted(url);
            }
        });
    });
}

void JNICALL HistoryChanged(JNIEnv* env, jclass, jlong handle, jstring url, jboolean canGoBack) {
    Native("doUpdateVisitedHistory", [&] {
        ChannelOf(handle).Deliver([url = Text(env, url), back = canGoBack == JNI_TRUE](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnHistoryChanged(url, back);
            }
        });
    });
}

void JNICALL PageFinished(JNIEnv* env, jclass, jlong handle, jstring url, jboolean canGoBack) {
    Native("onPageFinished", [&] {
        ChannelOf(handle).Deliver([url = Text(env, url), back = canGoBack == JNI_TRUE](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnPageFinished(url, back);
            }
        });
    });
}

void JNICALL ReceivedError(JNIEnv* env, jclass, jlong handle, jint errorCode, jstring description, jstring url) {
    Native("onReceivedError", [&] {
        ChannelOf(handle).Deliver([code = static_cast<int>(errorCode), description = Text(env, description),
                                   url = Text(env, url)](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnLoadError(code, description, url);
            }
        });
    });
}

void JNICALL ReceivedHttpError(JNIEnv*, jclass, jlong handle, jint statusCode, jstring) {
    Native("onReceivedHttpError", [&] {
        ChannelOf(handle).Deliver([status = static_cast<int>(statusCode)](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnHttpError(status);
            }
        });
    });
}

void JNICALL ConsoleMessageReported(JNIEnv* env, jclass, jlong handle, jstring level, jstring message, jstring sourceId,
                                    jint lineNumber) {
    Native("onConsoleMessage", [&] {
        ChannelOf(handle).Deliver([level = Text(env, level), message = Text(env, message), source = Text(env, sourceId),
                                   line = static_cast<int>(lineNumber)](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnConsoleMessage(level, message, source, line);
            }
        });
    });
}

void JNICALL Release(JNIEnv*, jclass, jlong handle) {
    delete reinterpret_cast<ChannelHandle*>(handle);
}

}  // namespace

void AndroidWebViewBackend::RegisterNatives() {
    static std::once_flag once;
    std::call_once(once, [] {
        JNIEnv* env = Java::Jvm::Env();
        const JNINativeMethod methods[] = {
            {const_cast<char*>("nativeShouldOverrideUrlLoading"),
             const_cast<char*>("(JLjava/lang/String;ZZLjava/lang/String;)Z"),
             reinterpret_cast<void*>(&ShouldOverrideUrlLoading)},
            {const_cast<char*>("nativePageStarted"), const_cast<char*>("(JLjava/lang/String;)V"),
             reinterpret_cast<void*>(&PageStarted)},
            {const_cast<char*>("nativeHistoryChanged"), const_cast<char*>("(JLjava/lang/String;Z)V"),
             reinterpret_cast<void*>(&HistoryChanged)},
            {const_cast<char*>("nativePageFinished"), const_cast<char*>("(JLjava/lang/String;Z)V"),
             reinterpret_cast<void*>(&PageFinished)},
            {const_cast<char*>("nativeReceivedError"), const_cast<char*>("(JILjava/lang/String;Ljava/lang/String;)V"),
             reinterpret_cast<void*>(&ReceivedError)},
            {const_cast<char*>("nativeReceivedHttpError"), const_cast<char*>("(JILjava/lang/String;)V"),
             reinterpret_cast<void*>(&ReceivedHttpError)},
            {const_cast<char*>("nativeRelease"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&Release)},
        };
        if (env->RegisterNatives(NativeWebViewClientClass::Class(), methods, sizeof methods / sizeof methods[0]) !=
            JNI_OK) {
            env->ExceptionClear();
            throw Java::JavaBindingError("cannot register the natives of engine/bridge/NativeWebViewClient");
        }
        const JNINativeMethod chromeMethods[] = {
            {const_cast<char*>("nativeConsoleMessage"),
             const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"),
             reinterpret_cast<void*>(&ConsoleMessageReported)},
            {const_cast<char*>("nativeRelease"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&Release)},
        };
        if (env->RegisterNatives(NativeWebChromeClientClass::Class(), chromeMethods,
                                 sizeof chromeMethods / sizeof chromeMethods[0]) != JNI_OK) {
            env->ExceptionClear();
            throw Java::JavaBindingError("cannot register the natives of engine/bridge/NativeWebChromeClient");
        }
    });
}

AndroidWebViewBackend::AndroidWebViewBackend(IWebViewBackendSink& sink, const WebViewSettings& settings,
                                             GlobalRef activity, std::shared_ptr<AndroidWebViews::LiveList> live)
    : m_sink(sink),
      m_activity(std::move(activity)),
      m_live(std::move(live)),
      m_channel(std::make_shared<Channel>()),
      m_views(std::make_shared<Views>()) {
    if (!m_activity) {
        throw Engine::ArgumentException("An Android web view needs the activity it is shown in.");
    }
    RegisterNatives();
    m_channel->mainThread = std::this_thread::get_id();
    m_channel->backend = this;
    m_views->activity = m_activity;

    const bool autoPlay = settings.allowAutoPlay;
    const bool debugging = settings.contentsDebugging;
    OnUi([channel = m_channel, autoPlay, debugging](Views& views) {
        JNIEnv* env = Java::Jvm::Env();
        const auto matchParent = LayoutParamsClass::GetStatic<std::int32_t>(LayoutParamsClass::Field::MatchParent);
        LocalRef<jobject> container = FrameLayoutClass::New(FrameLayoutClass::Method::Construct, views.activity);
        LocalRef<jobject> fill = LayoutParamsClass::New(LayoutParamsClass::Method::Construct, matchParent, matchParent);
        ActivityClass::Call(views.activity, ActivityClass::Method::AddContentView, container, fill);
        views.container = GlobalRef(env, container.Get());

        LocalRef<jobject> view = WebViewClass::New(WebViewClass::Method::Construct, views.activity);
        views.view = GlobalRef(env, view.Get());
        WebViewClass::CallStatic(WebViewClass::Method::SetWebContentsDebuggingEnabled, debugging);
        LocalRef<jobject> web = WebViewClass::Call<LocalRef<jobject>>(view, WebViewClass::Method::GetSettings);
        WebSettingsClass::Call(web, WebSettingsClass::Method::SetJavaScriptEnabled, true);
        WebSettingsClass::Call(web, WebSettingsClass::Method::SetDomStorageEnabled, true);
        WebSettingsClass::Call(web, WebSettingsClass::Method::SetMediaPlaybackRequiresUserGesture, !autoPlay);
        WebSettingsClass::Call(web, WebSettingsClass::Method::SetCacheMode,
                               WebSettingsClass::GetStatic<std::int32_t>(WebSettingsClass::Field::LoadDefault));
        // A game page is laid out for the screen: no pinch zoom, no zoom buttons.
        WebSettingsClass::Call(web, WebSettingsClass::Method::SetSupportZoom, false);
        WebSettingsClass::Call(web, WebSettingsClass::Method::SetBuiltInZoomControls, false);
        WebSettingsClass::Call(web, WebSettingsClass::Method::SetDisplayZoomControls, false);

        auto* handle = new ChannelHandle(channel);
        try {
            LocalRef<jobject> client =
                NativeWebViewClientClass::New(NativeWebViewClientClass::Method::Construct,
                                              static_cast<std::int64_t>(reinterpret_cast<jlong>(handle)));
            views.client = GlobalRef(env, client.Get());
        } catch (...) {
            delete handle;
            throw;
        }
        WebViewClass::Call(view, WebViewClass::Method::SetWebViewClient, views.client);
        auto* chromeHandle = new ChannelHandle(channel);
        try {
            LocalRef<jobject> chrome =
                NativeWebChromeClientClass::New(NativeWebChromeClientClass::Method::Construct,
                                                static_cast<std::int64_t>(reinterpret_cast<jlong>(chromeHandle)));
            views.chromeClient = GlobalRef(env, chrome.Get());
        } catch (...) {
            delete chromeHandle;
            throw;
        }
        WebViewClass::Call(view, WebViewClass::Method::SetWebChromeClient, views.chromeClient);
        ViewClass::Call(view, ViewClass::Method::SetVisibility,
                        ViewClass::GetStatic<std::int32_t>(ViewClass::Field::Invisible));
        ViewClass::Call(view, ViewClass::Method::SetBackgroundColor, Argb(Color{1.0f, 1.0f, 1.0f, 1.0f}));
        LocalRef<jobject> place = FrameLayoutParamsClass::New(FrameLayoutParamsClass::Method::Construct, 0, 0);
        FrameLayoutClass::Call(container, FrameLayoutClass::Method::AddView, view, place);
    });
    m_live->push_back(this);
    // A transition's end is due on the frame clock; reports from the UI thread wake the loop.
    m_frameHook = Engine::Runtime::Current().AddFrameHook(
        [this] { OnFrame(); },
        [this](Engine::FrameDemand& demand) {
            if (m_transition) {
                demand.dueTime = std::min(demand.dueTime.value_or(m_transition->endTime), m_transition->endTime);
            }
        });
}

AndroidWebViewBackend::~AndroidWebViewBackend() {
    Shutdown();
}

void AndroidWebViewBackend::OnUi(std::function<void(Views& views)> work) {
    auto runnable = Java::Proxy::Runnable([views = m_views, work = std::move(work)] {
        if (views->destroyed) {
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
    OnUi([url](Views& views) { WebViewClass::Call(views.view, WebViewClass::Method::LoadUrl, url); });
}

void AndroidWebViewBackend::EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) {
    if (m_shutDown) {
        return;
    }
    const std::uint64_t id = m_nextEvaluation++;
    m_evaluations.emplace(id, std::move(completion));
    OnUi([script, id, channel = m_channel](Views& views) {
        auto callback =
            Java::Proxy::Create({"android/webkit/ValueCallback"}, [channel, id](const Java::ProxyCall& call) {
                if (call.Method() == "onReceiveValue") {
                    channel->Deliver([id, json = call.StringArg(0).value_or("null")](AndroidWebViewBackend* backend) {
                        if (backend) {
                            backend->OnEvaluated(id, json);
                        }
                    });
                }
                return Java::ProxyValue{};
            });
        WebViewClass::Call(views.view, WebViewClass::Method::EvaluateJavascript, script, callback);
    });
}

void AndroidWebViewBackend::OnEvaluated(std::uint64_t id, const std::string& json) {
    const auto it = m_evaluations.find(id);
    if (it == m_evaluations.end()) {
        return;
    }
    auto completion = std::move(it->second);
    m_evaluations.erase(it);
    if (completion) {
        completion(Payload{0, ResultText(json), {}});
    }
}

void AndroidWebViewBackend::OnConsoleMessage(const std::string& level, const std::string& text,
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
    m_shown = true;
    StartTransition(true, duration, std::move(completion));
}

void AndroidWebViewBackend::Hide(bool, TransitionEdge, float duration, std::function<void()> completion) {
    m_shown = false;
    StartTransition(false, duration, std::move(completion));
}

// The view appears at the start of a show and goes at the end of a hide; the completion comes
// when the duration has passed on the frame clock.
void AndroidWebViewBackend::StartTransition(bool showing, float duration, std::function<void()> completion) {
    if (m_transition) {
        FinishTransition();  // the earlier transition's completion still runs, once
    }
    if (m_shutDown) {
        return;
    }
    const double now = Engine::Runtime::Current().PreciseTime();
    m_transition = Transition{showing, now + std::max(0.0f, duration), std::move(completion)};
    ApplyVisibility();
    if (duration <= 0.0f) {
        FinishTransition();
    }
}

void AndroidWebViewBackend::FinishTransition() {
    auto transition = std::move(m_transition);
    m_transition.reset();
    ApplyVisibility();
    if (transition && transition->completion) {
        Engine::RunGuarded([&] { transition->completion(); });
    }
}

void AndroidWebViewBackend::RunPendingReports() {
    m_channel->Drain();
}

void AndroidWebViewBackend::OnFrame() {
    m_channel->Drain();
    if (m_transition && Engine::Runtime::Current().PreciseTime() >= m_transition->endTime) {
        FinishTransition();
    }
}

void AndroidWebViewBackend::ApplyVisibility() {
    if (m_shutDown) {
        return;
    }
    const bool hiding = m_transition && !m_transition->showing;
    m_visible = m_hostActive && (m_shown || hiding);
    if (m_appliedVisible == m_visible) {
        return;
    }
    m_appliedVisible = m_visible;
    OnUi([visible = m_visible](Views& views) {
        const auto which = visible ? ViewClass::Field::Visible : ViewClass::Field::Invisible;
        ViewClass::Call(views.view, ViewClass::Method::SetVisibility, ViewClass::GetStatic<std::int32_t>(which));
    });
}

void AndroidWebViewBackend::ApplyFrame(const Rect& frame) {
    if (m_shutDown) {
        return;
    }
    OnUi([frame](Views& views) {
        LocalRef<jobject> params = FrameLayoutParamsClass::New(FrameLayoutParamsClass::Method::Construct,
                                                               Pixels(frame.width), Pixels(frame.height));
        FrameLayoutParamsClass::Set(params, FrameLayoutParamsClass::Field::LeftMargin, Pixels(frame.x));
        FrameLayoutParamsClass::Set(params, FrameLayoutParamsClass::Field::TopMargin, Pixels(frame.y));
        ViewClass::Call(views.view, ViewClass::Method::SetLayoutParams, params);
    });
}

void AndroidWebViewBackend::SetHostActive(bool active) {
    m_hostActive = active;
    ApplyVisibility();
}

void AndroidWebViewBackend::SetCacheMode(CacheMode mode) {
    if (m_shutDown) {
        return;
    }
    OnUi([mode](Views& views) {
        LocalRef<jobject> web = WebViewClass::Call<LocalRef<jobject>>(views.view, WebViewClass::Method::GetSettings);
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
    OnUi([argb = Argb(color)](Views& views) {
        ViewClass::Call(views.view, ViewClass::Method::SetBackgroundColor, argb);
    });
}

void AndroidWebViewBackend::GoBack() {
    if (m_shutDown) {
        return;
    }
    OnUi([](Views& views) { WebViewClass::Call(views.view, WebViewClass::Method::GoBack); });
}

void AndroidWebViewBackend::CleanCache() {
    if (m_shutDown) {
        return;
    }
    OnUi([](Views& views) { WebViewClass::Call(views.view, WebViewClass::Method::ClearCache, true); });
}

bool AndroidWebViewBackend::RequestClose() {
    return !m_shutDown && m_sink.CloseRequested();
}

bool AndroidWebViewBackend::OnNavigation(const NavigationRequest& request) {
    if (m_shutDown) {
        return true;
    }
    if (!m_sink.IsMessageUrl(request.url)) {
        // Only the top document speaks for the page (for a link the system would open).
        NavigationRequest vouched = request;
        if (!request.mainFrame) {
            vouched.pageUrl.clear();
        } else {
            vouched.documentKey = m_frameKey;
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
    const auto keyed = SplitFrameKey(request.url);
    const bool keyMatches = !m_frameKey.empty() && keyed.key == m_frameKey;
    NavigationRequest vouched{keyed.url, {}, request.mainFrame, {}, request.userGesture};
    if (request.mainFrame || keyMatches) {
        vouched.pageUrl = request.pageUrl;
        vouched.documentKey = m_frameKey;
    }
    m_sink.DecideNavigation(vouched);
}

// Each committed page gets a fresh key; it is handed again when the page has loaded, in case
// the first went to the page before.
void AndroidWebViewBackend::HandFrameKey(bool fresh) {
    if (fresh || m_frameKey.empty()) {
        m_frameKey = NewFrameKey();
    }
    EvaluateJavaScript(FrameKeyScript(m_frameKey), {});
}

void AndroidWebViewBackend::OnPageStarted(const std::string& url) {
    m_loadFailed = false;
    m_statusCode = 200;
    m_sink.PageStarted(url);
}

void AndroidWebViewBackend::OnHistoryChanged(const std::string& url, bool canGoBack) {
    const bool newPage = url != m_url;
    m_url = url;
    m_canGoBack = canGoBack;
    if (newPage) {
        HandFrameKey(true);
    }
}

// Android tells only of failing statuses; a page that loaded without one answered 200.
void AndroidWebViewBackend::OnHttpError(int statusCode) {
    m_statusCode = statusCode;
}

void AndroidWebViewBackend::OnLoadError(int errorCode, const std::string& description, const std::string& url) {
    m_loadFailed = true;
    m_sink.LoadFailed(errorCode, description, Payload{errorCode, description, url});
}

// Android also finishes a page whose load failed; that one was reported as the failure.
void AndroidWebViewBackend::OnPageFinished(const std::string& url, bool canGoBack) {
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
    m_transition.reset();  // pending completions are dropped
    m_evaluations.clear();
    m_channel->Close();  // a navigation question still waiting is refused
    try {
        auto runnable = Java::Proxy::Runnable([views = m_views] {
            if (views->destroyed) {
                return;
            }
            views->destroyed = true;
            try {
                // The client first: nothing reaches native code once the view is going.
                NativeWebViewClientClass::Call(views->client, NativeWebViewClientClass::Method::Release);
                NativeWebChromeClientClass::Call(views->chromeClient, NativeWebChromeClientClass::Method::Release);
                // Android wants the view out of the view system before destroy().
                LocalRef<jobject> parent =
                    ViewClass::Call<LocalRef<jobject>>(views->container, ViewClass::Method::GetParent);
                if (parent) {
                    ViewGroupClass::Call(parent, ViewGroupClass::Method::RemoveView, views->container);
                }
                ViewGroupClass::Call(views->container, ViewGroupClass::Method::RemoveView, views->view);
                WebViewClass::Call(views->view, WebViewClass::Method::Destroy);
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
