#pragma once

#include <functional>

namespace Engine {

// Lets other threads ask the host's main loop for a frame soon, for work they queued for the
// main thread. A host without a waker (tests) steps frames itself; waking is then a no-op.
class MainLoopWaker {
public:
    // The handler is called on the waking thread and must be thread-safe; empty removes it.
    static void Set(std::function<void()> handler);
    // Safe from any thread at any moment.
    static void Wake();
};

}  // namespace Engine
