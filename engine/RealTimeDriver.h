#pragma once

#include "engine/Runtime.h"

#include <chrono>

namespace Engine {

// The runtime stepped with real time, from a host's own main loop.
class RealTimeDriver {
public:
    explicit RealTimeDriver(Runtime& runtime, float maxDeltaSeconds = 0.25f);

    // Runs one frame with the real time since the previous one (capped, so that a host that
    // was stalled does not fast-forward routines).
    void Tick();

private:
    Runtime& m_runtime;
    float m_maxDelta;
    std::chrono::steady_clock::time_point m_last;
};

}  // namespace Engine
