/*
 * Paces the runtime by a clock: NextFrameAt tells the host when the next frame is wanted and
 * remembers that time, and Tick runs the frame and uses the remembered time to tell a planned wait
 * from a stall.
 */
#include "engine/RealTimeDriver.h"

#include <algorithm>

namespace Engine {

RealTimeDriver::RealTimeDriver(Runtime& runtime, float maxDeltaSeconds, std::function<Clock::time_point()> now)
    : m_runtime(runtime), m_maxDelta(maxDeltaSeconds), m_now(std::move(now)), m_last(m_now()) {}

void RealTimeDriver::Tick() {
    const auto now = m_now();
    auto elapsed = std::chrono::duration<double>(now - m_last).count();
    // Only lateness beyond the cap is cut. With a cap of 0.25 s, a last frame at 0, one due at 1.0
    // and a tick at 1.5, 0.25 s is removed and the frame gets 1.25 s.
    if (m_due && now > *m_due) {
        const double late = std::chrono::duration<double>(now - *m_due).count();
        elapsed -= std::max(0.0, late - static_cast<double>(m_maxDelta));
    }
    m_last = now;
    m_due.reset();
    m_runtime.Step(static_cast<float>(std::max(0.0, elapsed)));
}

std::optional<RealTimeDriver::Clock::time_point> RealTimeDriver::NextFrameAt() {
    const FrameDemand demand = m_runtime.Demand();
    std::optional<Clock::time_point> at;
    const auto consider = [&](Clock::time_point when) {
        if (!at || when < *at) {
            at = when;
        }
    };
    if (demand.now) {
        consider(m_now());
    }
    if (demand.nextFrame) {
        consider(m_last + m_interval);
    }
    if (demand.dueTime) {
        const double wait = std::max(0.0, *demand.dueTime - m_runtime.PreciseTime());
        // At least the next frame, at the frame pace.
        consider(std::max(m_last + m_interval,
                          m_last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait))));
    }
    if (demand.wakeAt) {
        consider(*demand.wakeAt);
    }
    // Keeps the earliest time announced since the last Tick, so asking again later cannot hide a
    // delay.
    if (at && (!m_due || *at < *m_due)) {
        m_due = at;
    }
    return at;
}

}  // namespace Engine
