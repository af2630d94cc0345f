#pragma once

#include "engine/Behaviour.h"

#include <cstddef>
#include <functional>
#include <mutex>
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

private:
    // Swaps what producers have added, in adding order, into the main thread's list.
    bool TakeAdded();

    // Producers append to m_queue under m_guard. The main thread takes the whole queue at once
    // by swapping it with its own emptied list, so it takes the guard once per batch rather
    // than once per action, never while an action runs, and the two lists keep their capacity.
    std::mutex m_guard;
    std::vector<std::function<void()>> m_queue;
    std::vector<std::function<void()>> m_ready;  // main thread only
    std::size_t m_next = 0;                      // the oldest action in m_ready not yet run
};

}  // namespace Qavo::Sdk::Veyl
