/*
 * Keeps suspended routines in a next-frame list and a heap of timed waits, and resumes the due
 * ones in one pass.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

namespace Engine {

void RoutineScheduler::AtNextFrame(std::weak_ptr<detail::TaskStateBase> frame, std::coroutine_handle<> handle) {
    m_nextFrame.push_back({0.0, m_sequence++, std::move(frame), handle});
}

void RoutineScheduler::At(double dueTime, std::weak_ptr<detail::TaskStateBase> frame, std::coroutine_handle<> handle) {
    m_timed.push_back({dueTime, m_sequence++, std::move(frame), handle});
    std::push_heap(m_timed.begin(), m_timed.end(), Later{});
}

void RoutineScheduler::RunDue(double now) {
    const std::uint64_t phaseStart = m_sequence;

    std::vector<Entry> ready;
    // Empties the list before any routine runs, so a routine that waits again lands in the list
    // for a later call.
    ready.swap(m_nextFrame);
    // Timed waits registered before this phase whose time has come, in due order.
    std::vector<Entry> deferred;
    // The front is the earliest wait: at 2.0, waits due at 1.0 and 2.0 are taken and one at 2.5
    // ends the loop.
    while (!m_timed.empty() && m_timed.front().due <= now) {
        std::pop_heap(m_timed.begin(), m_timed.end(), Later{});
        Entry entry = std::move(m_timed.back());
        m_timed.pop_back();
        if (entry.sequence < phaseStart) {
            ready.push_back(std::move(entry));
        } else {
            deferred.push_back(std::move(entry));
        }
    }
    for (Entry& entry : deferred) {
        m_timed.push_back(std::move(entry));
        std::push_heap(m_timed.begin(), m_timed.end(), Later{});
    }

    // Next-frame waits run first, then timed ones.
    for (const Entry& entry : ready) {
        detail::ResumeFrame(entry.frame, entry.handle);
    }
}

void RoutineScheduler::Clear() {
    m_nextFrame.clear();
    m_timed.clear();
}

}  // namespace Engine
