/*
 * Turns real time into frame steps and tells the host when the next frame is wanted. NextFrameAt
 * remembers the earliest time it reported, and Advance uses it to shorten a stall for both Tick
 * and CatchUp. What CatchUp adds between frames is carried into the next Tick's delta.
 */
#include "engine/RealTimeDriver.h"

#include <algorithm>

namespace Engine {

RealTimeDriver::RealTimeDriver(Runtime& runtime, float maxDeltaSeconds, std::function<Clock::time_point()> now)
    : m_runtime(runtime), m_maxDelta(maxDeltaSeconds), m_now(std::move(now)), m_last(m_now()), m_synced(m_last) {}

double RealTimeDriver::Advance(Clock::time_point from, Clock::time_point now) const {
    double elapsed = std::chrono::duration<double>(now - from).count();
    if (m_due && now > *m_due) {
        // With the default cap of 0.25 s, a clock synced at 0 s and a frame due at 1 s but run at
        // 3 s, the lateness is 2 s, so 1.75 s is taken off and the clock moves 1.25 s. Starting
        // from the later of the two times leaves out lateness before `from`.
        const double late = std::chrono::duration<double>(now - std::max(*m_due, from)).count();
        elapsed -= std::max(0.0, late - static_cast<double>(m_maxDelta));
    }
    return std::max(0.0, elapsed);
}

void RealTimeDriver::Tick() {
    const auto now = m_now();
    const double delta = m_aheadOfFrame + Advance(m_synced, now);
    m_last = m_synced = now;
    m_aheadOfFrame = 0.0;
    m_due.reset();
    m_runtime.Step(static_cast<float>(delta));
}

void RealTimeDriver::CatchUp() {
    const auto now = m_now();
    const double advance = Advance(m_synced, now);
    m_synced = now;
    m_aheadOfFrame += advance;
    m_runtime.AdvanceClock(advance);
}

std::optional<RealTimeDriver::Clock::time_point> RealTimeDriver::NextFrameAt() {
    return NextFrameAt(m_runtime.Demand());
}

std::optional<RealTimeDriver::Clock::time_point> RealTimeDriver::NextFrameAt(const FrameDemand& demand) {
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
                          m_synced + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait))));
    }
    if (demand.wakeAt) {
        consider(*demand.wakeAt);
    }
    // Only an earlier time replaces the stored one, so asking again during a stall does not hide
    // the lateness.
    if (at && (!m_due || *at < *m_due)) {
        m_due = at;
    }
    return at;
}

}  // namespace Engine
