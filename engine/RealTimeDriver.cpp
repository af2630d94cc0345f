#include "engine/RealTimeDriver.h"

#include <algorithm>

namespace Engine {

RealTimeDriver::RealTimeDriver(Runtime& runtime, float maxDeltaSeconds)
    : m_runtime(runtime), m_maxDelta(maxDeltaSeconds), m_last(std::chrono::steady_clock::now()) {}

void RealTimeDriver::Tick() {
    const auto now = std::chrono::steady_clock::now();
    const float delta = std::chrono::duration<float>(now - m_last).count();
    m_last = now;
    m_runtime.Step(std::clamp(delta, 0.0f, m_maxDelta));
}

}  // namespace Engine
