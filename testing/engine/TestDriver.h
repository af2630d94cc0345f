#pragma once

#include "engine/LogSinks.h"
#include "engine/Runtime.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {

// The runtime as tests drive it: virtual time, frames stepped by hand, logs and open-URL
// requests captured. No sleeps anywhere: "wait 100 ms" is six or seven 16 ms frames.
class TestDriver {
public:
    static constexpr float FRAME_TIME = 1.0f / 60.0f;

    TestDriver();

    Runtime& GetRuntime() { return m_runtime; }

    void Step(float deltaSeconds = FRAME_TIME) { m_runtime.Step(deltaSeconds); }
    void StepFrames(int frames, float deltaSeconds = FRAME_TIME);
    // Steps frames until the frame clock has advanced by at least `seconds`.
    void AdvanceSeconds(double seconds, float deltaSeconds = FRAME_TIME);
    // Steps until `done` holds or `maxFrames` have run; returns whether it holds.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 10000, float deltaSeconds = FRAME_TIME);

    void Focus(bool hasFocus) { m_runtime.SendFocus(hasFocus); }
    void Pause(bool paused) { m_runtime.SendPause(paused); }
    // The screen changes size while the app runs (a rotation, a resized window).
    void ResizeScreen(int width, int height) { m_runtime.SetScreenSize(width, height); }
    // The app goes to the background and comes back, as a mobile engine reports it.
    void PauseAndResume();

    void SetScreenSize(int width, int height);
    void SetSystemLanguage(SystemLanguage language) { m_runtime.Platform().systemLanguage = language; }
    void SetDevelopmentBuild(bool development) { m_runtime.Platform().isDevelopmentBuild = development; }
    ResourceStore& Resources() { return m_runtime.Resources(); }

    CapturingLogSink& Logs() { return m_logs.Sink(); }
    std::vector<LogEntry> LogEntries() const { return m_logs.Entries(); }
    std::vector<std::string> LogTexts(LogLevel level) const { return m_logs.Texts(level); }
    void ClearLogs() { m_logs.Clear(); }

    const std::vector<std::string>& OpenedUrls() const { return m_openedUrls; }

private:
    ScopedLogCapture m_logs;  // declared first: outlives the runtime, so teardown logs are kept
    Runtime m_runtime;
    std::vector<std::string> m_openedUrls;
};

}  // namespace Engine
