#pragma once

#include "engine/Task.h"

#include <coroutine>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

// Routines waiting for a later frame or for the frame clock to reach a time.
class RoutineScheduler {
public:
    void AtNextFrame(std::weak_ptr<detail::TaskStateBase> frame, std::coroutine_handle<> handle);
    void At(double dueTime, std::weak_ptr<detail::TaskStateBase> frame, std::coroutine_handle<> handle);

    // Resumes what is due at `now`. Routines that suspend again while this runs wait for a
    // later frame, so a routine can never spin within one frame.
    void RunDue(double now);

    std::size_t Waiting() const { return m_nextFrame.size() + m_timed.size(); }
    bool WaitingForNextFrame() const { return !m_nextFrame.empty(); }
    // The due time of the earliest timed wait.
    std::optional<double> EarliestDue() const {
        return m_timed.empty() ? std::nullopt : std::optional<double>(m_timed.front().due);
    }
    void Clear();

private:
    struct Entry {
        double due;
        std::uint64_t sequence;
        std::weak_ptr<detail::TaskStateBase> frame;
        std::coroutine_handle<> handle;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };

    std::vector<Entry> m_nextFrame;
    std::vector<Entry> m_timed;  // a min-heap by due time, then order of waiting
    std::uint64_t m_sequence = 0;
};

}  // namespace Engine
