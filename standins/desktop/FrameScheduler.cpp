/*
 * Runs the engine's frames from a custom GLib source on the default main context. Prepare works
 * out how long the loop may sleep, Check decides after the poll whether a frame is due, and
 * Dispatch ticks the driver. Wake cuts a sleep short through m_woken. Plan stores the next frame's
 * time and the watched sockets in m_at and m_sockets, which Due reads later in the same pass.
 */
#include "desktop/FrameScheduler.h"

#include "engine/Exception.h"
#include "engine/Runtime.h"

#include <algorithm>
#include <set>

namespace Desktop {

using Clock = Engine::RealTimeDriver::Clock;

// GLib allocates this block and passes it around as a GSource pointer, so `base` must stay the
// first member for the casts back to work.
struct FrameScheduler::Source {
    GSource base;
    FrameScheduler* self;
};

namespace {

GSourceFuncs g_funcs = {};

constexpr auto DISPLAY_INTERVAL = std::chrono::microseconds(16'667);
constexpr auto SLOW_INTERVAL = std::chrono::milliseconds(250);

}  // namespace

FrameScheduler::FrameScheduler(Engine::RealTimeDriver& driver) : m_driver(driver) {
    // GLib keeps the pointer to this table rather than a copy, so the table has static lifetime.
    g_funcs.prepare = &FrameScheduler::Prepare;
    g_funcs.check = &FrameScheduler::Check;
    g_funcs.dispatch = &FrameScheduler::Dispatch;
    m_source.reset(g_source_new(&g_funcs, sizeof(Source)));
    reinterpret_cast<Source*>(m_source.get())->self = this;
    g_source_set_priority(m_source.get(), G_PRIORITY_DEFAULT);
    g_source_set_name(m_source.get(), "engine frames");
    g_source_attach(m_source.get(), g_main_context_default());
    m_driver.SetFrameInterval(DISPLAY_INTERVAL);
}

// Destroying detaches the source from the main context, so no more callbacks reach the scheduler;
// the unref then drops the reference from g_source_new.
void FrameScheduler::SourceRelease::operator()(GSource* source) const {
    g_source_destroy(source);
    g_source_unref(source);
}

void FrameScheduler::Wake() {
    // Coalesced: the main loop wakes once, its next pass runs the frame.
    if (!m_woken.exchange(true)) {
        g_main_context_wakeup(g_main_context_default());
    }
}

void FrameScheduler::SetSlow(bool slow) {
    m_driver.SetFrameInterval(slow ? std::chrono::duration_cast<Clock::duration>(SLOW_INTERVAL)
                                   : std::chrono::duration_cast<Clock::duration>(DISPLAY_INTERVAL));
}

// Brings the watched sockets in line with the engine's demand and returns the poll timeout in
// milliseconds, or -1 when no frame is scheduled.
gint FrameScheduler::Plan() {
    const Engine::FrameDemand demand = Engine::Runtime::Current().Demand();

    std::set<int> wanted;
    for (const auto& socket : demand.sockets) {
        const auto events = static_cast<GIOCondition>((socket.read ? G_IO_IN : 0) | (socket.write ? G_IO_OUT : 0) |
                                                      G_IO_ERR | G_IO_HUP);
        wanted.insert(socket.fd);
        auto found = m_sockets.find(socket.fd);
        if (found == m_sockets.end()) {
            m_sockets.emplace(socket.fd, std::pair{g_source_add_unix_fd(m_source.get(), socket.fd, events), events});
        } else if (found->second.second != events) {
            g_source_modify_unix_fd(m_source.get(), found->second.first, events);
            found->second.second = events;
        }
    }
    for (auto it = m_sockets.begin(); it != m_sockets.end();) {
        if (wanted.count(it->first) == 0) {
            g_source_remove_unix_fd(m_source.get(), it->second.first);
            it = m_sockets.erase(it);
        } else {
            ++it;
        }
    }

    m_at = m_driver.NextFrameAt(demand);
    if (!m_at) {
        return -1;
    }
    // Rounded up, since 0.4 ms cut down to 0 would run the frame early. A time already past is
    // clamped to 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*m_at - Clock::now()).count();
    return static_cast<gint>(std::clamp<long long>(wait, 0, G_MAXINT));
}

bool FrameScheduler::Due() const {
    if (m_woken.load()) {
        return true;
    }
    if (m_at && Clock::now() >= *m_at) {
        return true;
    }
    for (const auto& [fd, watch] : m_sockets) {
        if (g_source_query_unix_fd(m_source.get(), watch.first) != 0) {
            return true;
        }
    }
    return false;
}

gboolean FrameScheduler::Prepare(GSource* source, gint* timeout) {
    auto* self = reinterpret_cast<Source*>(source)->self;
    if (self->m_stopped) {
        *timeout = -1;
        return FALSE;
    }
    // A frame is certain here, so planning waits for the next pass.
    if (self->m_woken.load()) {
        *timeout = 0;
    } else {
        *timeout = self->Plan();
    }
    // GLib skips Check for a source that is ready in Prepare, so the clock has to catch up here.
    if (*timeout == 0) {
        self->m_driver.CatchUp();
        return TRUE;
    }
    return FALSE;
}

gboolean FrameScheduler::Check(GSource* source) {
    auto* self = reinterpret_cast<Source*>(source)->self;
    if (self->m_stopped) {
        return FALSE;
    }
    // Whatever this pass of the main loop dispatches (a key, a page message) sees the frame
    // clock at the time it happens, not at the last frame.
    self->m_driver.CatchUp();
    return self->Due();
}

gboolean FrameScheduler::Dispatch(GSource* source, GSourceFunc, gpointer) {
    auto* self = reinterpret_cast<Source*>(source)->self;
    // Cleared before the tick, so a Wake during the tick leads to another frame instead of being
    // lost.
    self->m_woken.store(false);
    if (!self->m_stopped) {
        ++self->m_frames;
        Engine::RunGuarded([&] { self->m_driver.Tick(); });
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace Desktop
