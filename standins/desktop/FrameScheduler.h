#pragma once

#include "engine/RealTimeDriver.h"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

namespace Desktop {

// Runs the engine's frames from the GLib main loop only when there is work: a wake from
// another thread, work the runtime says waits for a frame (at once, at the frame pace, a
// routine's due time), or one of its sockets becoming ready. In between the main loop sleeps,
// so a host showing a page where nothing happens costs nothing.
class FrameScheduler {
public:
    explicit FrameScheduler(Engine::RealTimeDriver& driver);
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // A frame soon, from any thread (the main loop waker's handler).
    void Wake();
    // Work that wants every frame runs at the display's pace while the app shows, slowly
    // while it is hidden or paused.
    void SetSlow(bool slow);
    // No frames from now on (the host is quitting).
    void Stop() { m_stopped = true; }

    std::uint64_t Frames() const { return m_frames; }

private:
    struct Source;
    // Removes the source from the main loop before dropping the reference held.
    struct SourceRelease {
        void operator()(GSource* source) const;
    };
    static gboolean Prepare(GSource* source, gint* timeout);
    static gboolean Check(GSource* source);
    static gboolean Dispatch(GSource* source, GSourceFunc, gpointer);

    // Due now, or how long until then (-1: nothing waits on time). Also watches the sockets.
    gint Plan();
    bool Due() const;

    Engine::RealTimeDriver& m_driver;
    std::unique_ptr<GSource, SourceRelease> m_source;
    std::atomic<bool> m_woken{false};
    bool m_stopped = false;
    std::optional<Engine::RealTimeDriver::Clock::time_point> m_at;
    std::map<int, std::pair<gpointer, GIOCondition>> m_sockets;  // fd -> (tag, events)
    std::uint64_t m_frames = 0;
};

}  // namespace Desktop
