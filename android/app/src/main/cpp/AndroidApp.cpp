#include "AndroidApp.h"

#include "app/AppSettings.h"
#include "app/AppStart.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "platform/java/ClassTable.h"
#include "platform/webview/WebView.h"

#include <algorithm>
#include <string>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace AndroidApp {

namespace {

using Platform::Java::LocalRef;

#define QAVO_GAME_ACTIVITY_METHODS(X) \
    X(ReadAssetText, "readAssetText", "(Ljava/lang/String;)Ljava/lang/String;", Instance)
QAVO_JAVA_CLASS(GameActivityClass, "engine/bridge/GameActivity", QAVO_GAME_ACTIVITY_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_DISPLAY_METRICS_FIELDS(X)           \
    X(WidthPixels, "widthPixels", "I", Instance) \
    X(HeightPixels, "heightPixels", "I", Instance)
QAVO_JAVA_CLASS(DisplayMetricsClass, "android/util/DisplayMetrics", QAVO_JAVA_NO_MEMBERS, QAVO_DISPLAY_METRICS_FIELDS);

#define QAVO_RESOURCES_METHODS(X) X(GetDisplayMetrics, "getDisplayMetrics", "()Landroid/util/DisplayMetrics;", Instance)
QAVO_JAVA_CLASS(ResourcesClass, "android/content/res/Resources", QAVO_RESOURCES_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_CONTEXT_METHODS(X) X(GetResources, "getResources", "()Landroid/content/res/Resources;", Instance)
QAVO_JAVA_CLASS(ContextClass, "android/content/Context", QAVO_CONTEXT_METHODS, QAVO_JAVA_NO_MEMBERS);

// A frame after a long stall (the app was in the background) must not fast-forward routines.
constexpr float kMaxFrameSeconds = 0.25f;

#if defined(QAVO_DEVELOPMENT_BUILD)
constexpr bool kDevelopmentBuild = true;
#else
constexpr bool kDevelopmentBuild = false;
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
    LocalRef<jobject> resources = ContextClass::Call<LocalRef<jobject>>(m_activity, ContextClass::Method::GetResources);
    LocalRef<jobject> metrics =
        ResourcesClass::Call<LocalRef<jobject>>(resources, ResourcesClass::Method::GetDisplayMetrics);
    platform.screenWidth = DisplayMetricsClass::Get<std::int32_t>(metrics, DisplayMetricsClass::Field::WidthPixels);
    platform.screenHeight = DisplayMetricsClass::Get<std::int32_t>(metrics, DisplayMetricsClass::Field::HeightPixels);
    platform.isDevelopmentBuild = kDevelopmentBuild;
    LoadResources();

    m_webViews = std::make_unique<Platform::AndroidWebViews>(m_activity);
    Platform::WebView::SetBackendFactory(m_webViews->Factory());
    Platform::WebView::SetEnableWebContentsDebugging(kDevelopmentBuild);

    auto object = Engine::GameObject::Create("AppStart");
    object->AddComponent<AppStart>();
}

AppHost::~AppHost() {
    // Engine objects (the web views among them) go before the views' owner.
    m_runtime.reset();
    m_webViews.reset();
}

// The app's resources are assets of the APK: "<name>.json".
void AppHost::LoadResources() {
    auto& store = m_runtime->Resources();
    for (const char* name : {"qavo_conf", AppShell::AppSettings::kResourceName}) {
        const auto text = GameActivityClass::Call<std::optional<std::string>>(
            m_activity, GameActivityClass::Method::ReadAssetText, std::string(name) + ".json");
        if (text) {
            store.AddText(name, *text);
        }
    }
}

void AppHost::Frame(std::int64_t frameTimeNanos) {
    float delta = 0.0f;
    if (m_lastFrameNanos) {
        delta = std::clamp(static_cast<float>(frameTimeNanos - *m_lastFrameNanos) / 1e9f, 0.0f, kMaxFrameSeconds);
    }
    m_lastFrameNanos = frameTimeNanos;
    m_runtime->Step(delta);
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

void AppHost::BackPressed() {
    m_webViews->SendBackKey();
}

}  // namespace AndroidApp
