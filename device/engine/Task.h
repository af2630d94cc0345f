#pragma once

#include "engine/Exception.h"

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Engine {

// Cancellation token shared by every routine of one host. When the host is destroyed or
// deactivated its routines are cancelled: they are never resumed again and their frames are
// released at the end of the frame.
class RoutineScope {
public:
    bool Cancelled() const { return m_cancelled; }
    void Cancel() { m_cancelled = true; }

private:
    bool m_cancelled = false;
};

namespace detail {

class TaskStateBase;

// Resumes a suspended routine unless it has been released or cancelled since it suspended.
void ResumeFrame(const std::weak_ptr<TaskStateBase>& frame, std::coroutine_handle<> handle);

class TaskStateBase : public std::enable_shared_from_this<TaskStateBase> {
public:
    explicit TaskStateBase(std::coroutine_handle<> handle) : m_handle(handle) {}
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    virtual ~TaskStateBase() {
        if (m_handle) {
            m_handle.destroy();
        }
    }

    bool Started() const { return m_started; }
    bool Done() const { return m_done; }
    const std::exception_ptr& Error() const { return m_error; }
    const std::shared_ptr<RoutineScope>& Scope() const { return m_scope; }
    bool Cancelled() const { return m_scope && m_scope->Cancelled(); }

    // Starts the routine: it runs until its first suspension.
    void Start(std::shared_ptr<RoutineScope> scope);
    // Marks the start without running: used when the start is a symmetric transfer.
    std::coroutine_handle<> PrepareStart(std::shared_ptr<RoutineScope> scope) {
        m_started = true;
        m_scope = std::move(scope);
        return m_handle;
    }

    void AddWaiter(std::weak_ptr<TaskStateBase> frame, std::coroutine_handle<> handle) {
        m_observed = true;
        m_waiters.push_back({std::move(frame), handle});
    }
    void MarkObserved() { m_observed = true; }
    // A fire-and-forget routine writes a failure that nobody awaited to the error log.
    void LogFailureIfUnobserved() { m_logUnobservedFailure = true; }
    void SetOnDone(std::function<void(std::shared_ptr<TaskStateBase>)> onDone) { m_onDone = std::move(onDone); }

    void SetError(std::exception_ptr error) { m_error = std::move(error); }
    void Complete();

private:
    struct Waiter {
        std::weak_ptr<TaskStateBase> frame;
        std::coroutine_handle<> handle;
    };

    std::coroutine_handle<> m_handle;
    std::shared_ptr<RoutineScope> m_scope;
    bool m_started = false;
    bool m_done = false;
    bool m_observed = false;
    bool m_logUnobservedFailure = false;
    std::exception_ptr m_error;
    std::vector<Waiter> m_waiters;
    std::function<void(std::shared_ptr<TaskStateBase>)> m_onDone;
};

template <class T>
class TaskState final : public TaskStateBase {
public:
    using TaskStateBase::TaskStateBase;
    std::optional<T> value;
};

template <>
class TaskState<void> final : public TaskStateBase {
public:
    using TaskStateBase::TaskStateBase;
};

class PromiseBase {
public:
    const std::weak_ptr<TaskStateBase>& State() const { return m_state; }

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> handle) noexcept {
            // Holding the state keeps the frame alive while waiters run; it may be released
            // as soon as this returns.
            if (std::shared_ptr<TaskStateBase> state = handle.promise().State().lock()) {
                state->Complete();
            }
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept {
        if (auto state = m_state.lock()) {
            state->SetError(std::current_exception());
        }
    }

protected:
    std::weak_ptr<TaskStateBase> m_state;
};

}  // namespace detail

template <class T = void>
class Task;

namespace detail {

template <class T>
class Promise final : public PromiseBase {
public:
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& value) {
        if (auto state = std::static_pointer_cast<TaskState<T>>(m_state.lock())) {
            state->value.emplace(std::forward<U>(value));
        }
    }
};

template <>
class Promise<void> final : public PromiseBase {
public:
    Task<void> get_return_object();
    void return_void() noexcept {}
};

}  // namespace detail

// A routine: a lazily started C++20 coroutine whose completion carries a value or a failure.
// Copies share the same routine; any number of routines may await it. Start one on a host with
// `Behaviour::StartRoutine` (fire and forget) or `Behaviour::StartTask` (awaitable), or await it
// from another routine, which starts it in the awaiting routine's scope.
template <class T>
class Task {
public:
    using promise_type = detail::Promise<T>;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : m_state(std::move(state)) {}

    bool Valid() const { return m_state != nullptr; }
    bool IsStarted() const { return m_state && m_state->Started(); }
    bool IsDone() const { return m_state && m_state->Done(); }
    bool HasFailed() const { return m_state && m_state->Done() && m_state->Error(); }
    std::exception_ptr Error() const { return m_state ? m_state->Error() : nullptr; }

    // The outcome of a finished routine; rethrows its failure.
    decltype(auto) Result() const {
        if (!IsDone()) {
            throw InvalidOperationException("The routine has not finished.");
        }
        m_state->MarkObserved();
        if (m_state->Error()) {
            std::rethrow_exception(m_state->Error());
        }
        if constexpr (!std::is_void_v<T>) {
            return static_cast<const T&>(*m_state->value);
        }
    }

    const std::shared_ptr<detail::TaskState<T>>& State() const { return m_state; }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<detail::TaskState<T>> state) : m_state(std::move(state)) {}
        bool await_ready() const noexcept { return m_state->Done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> waiter) {
            const auto& waiterState = waiter.promise().State();
            m_state->AddWaiter(waiterState, waiter);
            if (!m_state->Started()) {
                auto scope = waiterState.lock() ? waiterState.lock()->Scope() : nullptr;
                return m_state->PrepareStart(std::move(scope));
            }
            return std::noop_coroutine();
        }
        T await_resume() {
            m_state->MarkObserved();
            if (m_state->Error()) {
                std::rethrow_exception(m_state->Error());
            }
            if constexpr (!std::is_void_v<T>) {
                return *m_state->value;
            }
        }

    private:
        std::shared_ptr<detail::TaskState<T>> m_state;
    };

    Awaiter operator co_await() const {
        if (!m_state) {
            throw InvalidOperationException("Awaiting an empty task.");
        }
        return Awaiter(m_state);
    }

private:
    std::shared_ptr<detail::TaskState<T>> m_state;
};

namespace detail {

template <class T>
Task<T> Promise<T>::get_return_object() {
    auto state = std::make_shared<TaskState<T>>(std::coroutine_handle<Promise<T>>::from_promise(*this));
    m_state = state;
    return Task<T>(std::move(state));
}

inline Task<void> Promise<void>::get_return_object() {
    auto state = std::make_shared<TaskState<void>>(std::coroutine_handle<Promise<void>>::from_promise(*this));
    m_state = state;
    return Task<void>(std::move(state));
}

// Registration with the runtime's routine scheduler.
void ScheduleNextFrame(std::weak_ptr<TaskStateBase> frame, std::coroutine_handle<> handle);
void ScheduleAfter(double seconds, std::weak_ptr<TaskStateBase> frame, std::coroutine_handle<> handle);

}  // namespace detail

// Resumes the routine in the next frame, after the behaviours' updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) const {
        detail::ScheduleNextFrame(handle.promise().State(), handle);
    }
    void await_resume() const noexcept {}
};

// Resumes the routine in the first frame whose frame clock has advanced by `seconds` (at least
// the next frame).
struct WaitForSeconds {
    explicit WaitForSeconds(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) const {
        detail::ScheduleAfter(seconds, handle.promise().State(), handle);
    }
    void await_resume() const noexcept {}
};

inline WaitForSeconds Delay(std::chrono::milliseconds delay) {
    return WaitForSeconds(std::chrono::duration<double>(delay).count());
}

// Awaits a result delivered through a callback, such as a script evaluation:
//   std::string r = co_await WaitForCallback<std::string>([&](auto done) { view.Eval(js, done); });
// `done` must be called on the main thread; only its first call counts. If the awaiting routine
// is gone by then, the result is dropped.
template <class T>
class WaitForCallback {
public:
    using Starter = std::function<void(std::function<void(T)>)>;
    explicit WaitForCallback(Starter starter) : m_starter(std::move(starter)), m_shared(std::make_shared<Shared>()) {}

    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        m_shared->frame = handle.promise().State();
        m_shared->handle = handle;
        std::weak_ptr<Shared> weak = m_shared;
        m_starter([weak](T value) {
            auto shared = weak.lock();
            if (!shared || shared->value) {
                return;
            }
            shared->value.emplace(std::move(value));
            if (shared->suspended) {
                detail::ResumeFrame(shared->frame, shared->handle);
            }
        });
        if (m_shared->value) {
            return false;  // answered before we suspended
        }
        m_shared->suspended = true;
        return true;
    }
    T await_resume() { return std::move(*m_shared->value); }

private:
    struct Shared {
        std::optional<T> value;
        bool suspended = false;
        std::weak_ptr<detail::TaskStateBase> frame;
        std::coroutine_handle<> handle;
    };
    Starter m_starter;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace Engine
