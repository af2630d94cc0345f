#pragma once

#include "engine/Runtime.h"

#include <chrono>
#include <functional>
#include <optional>

namespace Engine {

// The runtime stepped with real time from a host's own main loop, with frames on demand: the
// host asks when the next frame is due and sleeps until then, or until an event, a wake
// (MainLoopWaker) or one of the demand's sockets brings work.
class RealTimeDriver {
public:
    using Clock = std::chrono::steady_clock;

    explicit RealTimeDriver(Runtime& runtime, float maxDeltaSeconds = 0.25f,
                            std::function<Clock::time_point()> now = &Clock::now);

    // Runs one frame with the real time since the previous one. Time spent waiting for work
    // counts in full; a frame that comes later than it was due (a stalled host) advances the
    // frame clock by at most the cap beyond its due time, so routines are not fast-forwarded.
    void Tick();
    // Moves the frame clock on to now without a frame (by the same rules), for events that
    // the host handles between frames.
    void CatchUp();

    // When the next frame is due: at once for work that asked for one, a frame interval after
    // the last frame for routines and behaviours that want the next frame, when the earliest
    // timed routine or facility timer is due. Absent when nothing waits on time.
    std::optional<Clock::time_point> NextFrameAt();
    // The same for a demand the host has already read (it also watches the demand's sockets).
    std::optional<Clock::time_point> NextFrameAt(const FrameDemand& demand);

    // The pace of frames for work that wants every frame: the display's while the app shows,
    // slower while it is hidden or paused.
    void SetFrameInterval(Clock::duration interval) { m_interval = interval; }
    Clock::duration FrameInterval() const { return m_interval; }

private:
    Runtime& m_runtime;
    float m_maxDelta;
    std::function<Clock::time_point()> m_now;
    // How far the frame clock may move from `from` to `now`.
    double Advance(Clock::time_point from, Clock::time_point now) const;

    Clock::time_point m_last;     // the last frame
    Clock::time_point m_synced;   // the frame clock has moved up to here
    double m_aheadOfFrame = 0.0;  // what CatchUp added since the last frame
    Clock::duration m_interval = std::chrono::microseconds(16'667);
    // The earliest time a frame was due since the last frame, as NextFrameAt reported it.
    std::optional<Clock::time_point> m_due;
};

}  // namespace Engine
