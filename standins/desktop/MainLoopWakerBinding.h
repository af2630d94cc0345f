#pragma once

#include "engine/MainLoopWaker.h"

#include <functional>
#include <utility>

namespace Desktop {

// Holds the engine's main-loop waker for as long as it lives: work queued from other threads
// cannot wake what was destroyed after it.
class MainLoopWakerBinding {
public:
    explicit MainLoopWakerBinding(std::function<void()> wake) { Engine::MainLoopWaker::Set(std::move(wake)); }
    ~MainLoopWakerBinding() { Engine::MainLoopWaker::Set(nullptr); }
    MainLoopWakerBinding(const MainLoopWakerBinding&) = delete;
    MainLoopWakerBinding& operator=(const MainLoopWakerBinding&) = delete;
};

}  // namespace Desktop
