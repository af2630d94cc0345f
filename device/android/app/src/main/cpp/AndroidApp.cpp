#include "AndroidApp.h"
#include "GameActivityClass.h"

#include "app/AppSettings.h"
#include "app/AppStart.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainLoopWaker.h"
#include "platform/java/AndroidClasses.h"
#include "platform/webview/WebView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <tuple>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace AndroidApp {

namespace {

using Platform::Java::LocalRef;

using Platform::Java::Android::ContextClass;
using Platform::Java::Android::DisplayMetricsClass;
using Platform::Java::Android::ResourcesClass;

// A frame after a long stall (the app was in the background) must not fast-forward routines.
constexpr float MAX_FRAME_SECONDS = 0.25f;

#if defined(QAVO_DEVELOPMENT_BUILD)
constexpr bool DEVELOPMENT_BUILD = true;
#else
constexpr bool DEVELOPMENT_BUILD = false;
#endif

#if defined(__ANDROID__)
// The engine's console is the system log on a device (tag "qavo"); elsewhere standard error.
class LogcatSink final : public Engine::ILogSink {
public:
    void Write(Engine::LogLevel level, std::string_view text) override {
        const int priority = level == Engine::LogLevel::Error     ? ANDROID_LOG_ERROR
                             : level == Engine::LogLevel::Warning ? ANDROID_LOG_WARN
                                                                  : ANDROID_LOG_INFO;
        __android_log_write(priority, "qavo", std::string(text).c_str());
    }
};
#endif

}  // namespace

AppHost::AppHost(jobject activity)
    : m_activity(Platform::Java::Jvm::Env(), activity), m_runtime(std::make_unique<Engine::Runtime>()) {
#if defined(__ANDROID__)
    Engine::Log::SetSink(std::make_shared<LogcatSink>());
#endif
    auto& platform = m_runtime->Platform();
    std::tie(platform.screenWidth, platform.screenHeight) = ScreenSize();
    platform.isDevelopmentBuild = DEVELOPMENT_BUILD;
    LoadResources();

    m_webViews = std::make_unique<Platform::AndroidWebViews>(m_activity);
    Platform::WebView::SetBackendFactory(m_webViews->Factory());
    Platform::WebView::SetEnableWebContentsDebugging(DEVELOPMENT_BUILD);

    // Work queued for the main thread from other threads (platform answers) asks for a frame.
    Engine::MainLoopWaker::Set([activity = m_activity] {
        try {
            GameActivityClass::Call(activity, GameActivityClass::Method::RequestFrame);
        } catch (const std::exception&) {
            // The activity is going; its next resume runs a frame anyway.
        }
    });

    auto object = Engine::GameObject::Create("AppStart");
    object->AddComponent<AppStart>();
}

AppHost::~AppHost() {
    Engine::MainLoopWaker::Set(nullptr);
    // Engine objects (the web views among them) go before the views' owner.
    m_runtime.reset();
    m_webViews.reset();
}

// The app's resources are assets of the APK: "<name>.json".
void AppHost::LoadResources() {
    auto& store = m_runtime->Resources();
    for (const char* name : {"qavo_conf", AppShell::AppSettings::RESOURCE_NAME}) {
        const auto text = GameActivityClass::Call<std::optional<std::string>>(
            m_activity, GameActivityClass::Method::ReadAssetText, std::string(name) + ".json");
        if (text) {
            store.AddText(name, *text);
        }
    }
}

std::int64_t AppHost::Frame(std::int64_t frameTimeNanos) {
    float delta = 0.0f;
    if (m_lastFrameNanos) {
        delta = std::clamp(static_cast<float>(frameTimeNanos - *m_lastFrameNanos) / 1e9f, 0.0f, MAX_FRAME_SECONDS);
    }
    m_lastFrameNanos = frameTimeNanos;
    m_runtime->Step(delta);

    // The next frame only when something waits for one. The choreographer watches no sockets:
    // the web requests, the one facility with any here, wake the engine (MainLoopWaker) when an
    // answer arrives, and their timeouts are in the demand's wake time.
    const Engine::FrameDemand demand = m_runtime->Demand();
    if (demand.now || demand.nextFrame) {
        return 0;
    }
    std::optional<double> seconds;
    if (demand.dueTime) {
        seconds = std::max(0.0, *demand.dueTime - m_runtime->PreciseTime());
    }
    if (demand.wakeAt) {
        const double untilWake =
            std::chrono::duration<double>(*demand.wakeAt - std::chrono::steady_clock::now()).count();
        seconds = std::min(seconds.value_or(untilWake), std::max(0.0, untilWake));
    }
    if (!seconds) {
        return -1;
    }
    return static_cast<std::int64_t>(std::ceil(*seconds * 1000.0));
}

void AppHost::Pause(bool paused) {
    if (!paused) {
        m_lastFrameNanos.reset();  // the time away is no frame time
    }
    m_runtime->SendPause(paused);
}

void AppHost::Focus(bool hasFocus) {
    m_runtime->SendFocus(hasFocus);
}

std::pair<int, int> AppHost::ScreenSize() const {
    LocalRef<jobject> resources = ContextClass::Call<LocalRef<jobject>>(m_activity, ContextClass::Method::GetResources);
    LocalRef<jobject> metrics =
        ResourcesClass::Call<LocalRef<jobject>>(resources, ResourcesClass::Method::GetDisplayMetrics);
    return {DisplayMetricsClass::Get<std::int32_t>(metrics, DisplayMetricsClass::Field::WidthPixels),
            DisplayMetricsClass::Get<std::int32_t>(metrics, DisplayMetricsClass::Field::HeightPixels)};
}

void AppHost::ScreenChanged() {
    const auto [width, height] = ScreenSize();
    m_runtime->SetScreenSize(width, height);
}

void AppHost::BackPressed() {
    m_webViews->SendBackKey();
}

}  // namespace AndroidApp
