#pragma once

#include "engine/Runtime.h"
#include "platform/java/GlobalRef.h"
#include "platform/webview/android/AndroidWebViews.h"

#include <jni.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace AndroidApp {

// The engine inside the app's activity: the runtime with the app shell's scene, stepped by the
// activity's choreographer frames, and the activity's pause, focus and back key handed to it.
// Everything runs on the Android UI thread, which is the engine's main thread here.
class AppHost {
public:
    // `activity` is the engine.bridge.GameActivity being created.
    explicit AppHost(jobject activity);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // One frame; the milliseconds until the engine wants the next one, -1 for none until a wake.
    std::int64_t Frame(std::int64_t frameTimeNanos);
    void Pause(bool paused);
    void Focus(bool hasFocus);
    // After a configuration change: the screen's size is read again.
    void ScreenChanged();
    void BackPressed();

private:
    void LoadResources();
    // The activity's display size in pixels.
    std::pair<int, int> ScreenSize() const;

    Platform::Java::GlobalRef m_activity;
    std::unique_ptr<Engine::Runtime> m_runtime;
    std::unique_ptr<Platform::AndroidWebViews> m_webViews;
    std::optional<std::int64_t> m_lastFrameNanos;
};

}  // namespace AndroidApp
