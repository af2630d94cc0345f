#pragma once

#include "engine/Behaviour.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

namespace Qavo::Sdk::Veyl {

// Runs actions on the main thread at the next frame. Platform callback threads add the
// answers they receive; every frame the main thread runs the queue until it is empty, so an
// action added during the drain (by another thread or by an action) runs in the same frame.
// Actions run in the order they were added, each exactly once.
//
// A failing action ends the drain: it has already left the queue, its failure goes to the
// engine's error log, and the actions behind it run from the next frame on.
class MainThreadDispatcher : public Engine::Behaviour {
public:
    MainThreadDispatcher();
    ~MainThreadDispatcher() override;

    // Appends an action. Safe from any thread at any moment: the guard is held only for the
    // append itself. An empty action is skipped.
    void Add(std::function<void()> action);

protected:
    void Update() override;
    // Called on the main thread when the drain has found the queue empty, just before an add
    // may wake the loop again. Lets a test add in that very moment; once per drain, not per action.
    virtual void OnQueueFoundEmpty() {}

private:
    // A lock for a few instructions: waiting threads spin instead of sleeping in the kernel,
    // which would cost far more than the append they wait for.
    class SpinGuard {
    public:
        void lock() noexcept;
        void unlock() noexcept { m_locked.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> m_locked{false};
    };

    void RunQueued();
    // Swaps what producers have added, in adding order, into the main thread's list.
    bool TakeAdded();

    // Producers append to m_queue under m_guard. The main thread takes the whole queue at once
    // by swapping it with its own emptied list, so it takes the guard once per batch rather
    // than once per action, never while an action runs, and the two lists keep their capacity.
    SpinGuard m_guard;
    std::vector<std::function<void()>> m_queue;
    // Set by the add that wakes the main loop, cleared once the drain has found the queue
    // empty: the loop is woken at most once per drain, however many actions arrive meanwhile.
    // On a line of its own, which adders only read while a wake is on its way.
    alignas(64) std::atomic<bool> m_wakeSent{false};
    alignas(64) std::vector<std::function<void()>> m_ready;  // main thread only
    std::size_t m_next = 0;                                  // the oldest action in m_ready not yet run
};

}  // namespace Qavo::Sdk::Veyl
