/*
 * Starts, resumes and completes routines, and passes their timed waits to the current runtime's
 * scheduler.
 */
#include "engine/Task.h"

#include "engine/RoutineScheduler.h"
#include "engine/Runtime.h"

namespace Engine::detail {

void ResumeFrame(const std::weak_ptr<TaskStateBase>& frame, std::coroutine_handle<> handle) {
    // Held through the resume, since the routine may finish and lose its other owners while
    // running.
    std::shared_ptr<TaskStateBase> state = frame.lock();
    if (!state || state->Cancelled() || state->Done() || !handle || handle.done()) {
        return;
    }
    handle.resume();
}

void TaskStateBase::Start(std::shared_ptr<RoutineScope> scope) {
    if (m_started) {
        return;
    }
    std::shared_ptr<TaskStateBase> self = shared_from_this();
    PrepareStart(std::move(scope)).resume();
}

void TaskStateBase::Complete() {
    m_done = true;
    std::shared_ptr<TaskStateBase> self = shared_from_this();
    std::vector<Waiter> waiters = std::move(m_waiters);
    m_waiters.clear();
    // With waiters present, the error is rethrown where they await it, so it is not logged here.
    if (m_error && m_logUnobservedFailure && waiters.empty()) {
        LogFailure(m_error);
    }
    for (const Waiter& waiter : waiters) {
        ResumeFrame(waiter.frame, waiter.handle);
    }
    if (m_onDone) {
        auto onDone = std::move(m_onDone);
        // Moved out first, so the callback runs once and its captures are released afterwards.
        m_onDone = nullptr;
        onDone(self);
    }
}

void ScheduleNextFrame(std::weak_ptr<TaskStateBase> frame, std::coroutine_handle<> handle) {
    Runtime::Current().Scheduler().AtNextFrame(std::move(frame), handle);
}

void ScheduleAfter(double seconds, std::weak_ptr<TaskStateBase> frame, std::coroutine_handle<> handle) {
    Runtime& runtime = Runtime::Current();
    // An absolute due time: at clock 10.0, a wait of 0.5 is due at 10.5.
    runtime.Scheduler().At(runtime.PreciseTime() + seconds, std::move(frame), handle);
}

}  // namespace Engine::detail
