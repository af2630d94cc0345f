#pragma once

#include "engine/Behaviour.h"

#include <atomic>
#include <deque>
#include <functional>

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

    // Appends an action. Safe from any thread at any moment; takes no lock and never waits
    // for the drain. An empty action is skipped.
    void Add(std::function<void()> action);

protected:
    void Update() override;

private:
    struct Node {
        std::function<void()> action;
        Node* next = nullptr;
    };

    // Moves whatever producers have added, in adding order, behind the main thread's list.
    bool TakeAdded();

    // m_queue: producers push onto a lock-free stack (newest first); its nodes are owned by
    // the stack until the main thread takes the whole stack at once and moves the actions,
    // oldest first, to m_ready, which no other thread sees. Nothing is held while an action
    // runs.
    std::atomic<Node*> m_queue{nullptr};
    std::deque<std::function<void()>> m_ready;  // main thread only
};

}  // namespace Qavo::Sdk::Veyl
