/*
 * Moves a Runtime forward only through explicit Step calls, so waiting here means stepping frames
 * until a clock value or a condition is reached.
 */
#include "testing/engine/TestDriver.h"

namespace Engine {

TestDriver::TestDriver() {
    m_runtime.SetOpenUrlHandler([this](const std::string& url) { m_openedUrls.push_back(url); });
}

void TestDriver::StepFrames(int frames, float deltaSeconds) {
    for (int i = 0; i < frames; ++i) {
        Step(deltaSeconds);
    }
}

void TestDriver::AdvanceSeconds(double seconds, float deltaSeconds) {
    // Ends only because steps move PreciseTime, so deltaSeconds must be above zero.
    const double end = m_runtime.PreciseTime() + seconds;
    while (m_runtime.PreciseTime() < end) {
        Step(deltaSeconds);
    }
}

bool TestDriver::StepUntil(const std::function<bool()>& done, int maxFrames, float deltaSeconds) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        Step(deltaSeconds);
    }
    // Checks once more, as the last step may have met the condition.
    return done();
}

void TestDriver::PauseAndResume() {
    Focus(false);
    Pause(true);
    Pause(false);
    Focus(true);
}

void TestDriver::SetScreenSize(int width, int height) {
    // Writes the platform values directly, while ResizeScreen goes through the runtime.
    m_runtime.Platform().screenWidth = width;
    m_runtime.Platform().screenHeight = height;
}

}  // namespace Engine
