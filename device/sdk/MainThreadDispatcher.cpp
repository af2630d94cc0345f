#include "sdk/MainThreadDispatcher.h"

#include "engine/MainLoopWaker.h"
#include "engine/PathTimes.h"
#include "engine/Runtime.h"

#include <mutex>
#include <thread>
#include <utility>

namespace Qavo::Sdk::Veyl {
namespace {

// A burst larger than this gives its memory back once it has run.
constexpr std::size_t KEPT_CAPACITY = 4096;

inline void CpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

void MainThreadDispatcher::SpinGuard::lock() noexcept {
    for (int spins = 0; m_locked.exchange(true, std::memory_order_acquire); ++spins) {
        while (m_locked.load(std::memory_order_relaxed)) {
            if (++spins < 64) {
                CpuRelax();
            } else {
                std::this_thread::yield();  // the holder was preempted
            }
        }
    }
}

MainThreadDispatcher::MainThreadDispatcher() = default;

// Actions still queued when the app ends are dropped.
MainThreadDispatcher::~MainThreadDispatcher() = default;

void MainThreadDispatcher::Add(std::function<void()> action) {
    if (!action) {
        return;
    }
    Engine::PathTimes::Mark(Engine::PathTimes::Stage::Queued);
    {
        std::lock_guard lock(m_guard);
        m_queue.push_back(std::move(action));
    }
    // A platform answer need not wait for the display's next frame. The plain load keeps the
    // flag's cache line shared while a wake is already on its way.
    if (!m_wakeSent.load() && !m_wakeSent.exchange(true)) {
        Engine::MainLoopWaker::Wake();
    }
}

bool MainThreadDispatcher::TakeAdded() {
    m_ready.clear();
    if (m_ready.capacity() > KEPT_CAPACITY) {
        m_ready.shrink_to_fit();
    }
    m_next = 0;
    {
        std::lock_guard lock(m_guard);
        m_ready.swap(m_queue);
    }
    return !m_ready.empty();
}

void MainThreadDispatcher::Update() {
    try {
        RunQueued();
    } catch (...) {
        // The actions behind a failing one get the next frame without waiting for an add.
        if (auto* runtime = Engine::Runtime::TryCurrent()) {
            runtime->RequestFrame();
        }
        throw;
    }
}

void MainThreadDispatcher::RunQueued() {
    for (;;) {
        // The emptiness test comes before each action: whatever was added meanwhile runs too.
        while (m_next < m_ready.size() || TakeAdded()) {
            // Off the queue before it runs: a failing action is not retried.
            auto action = std::move(m_ready[m_next]);
            ++m_next;
            Engine::PathTimes::Mark(Engine::PathTimes::Stage::Dispatched);
            action();
        }
        OnQueueFoundEmpty();
        // Cleared before the last look: an add that this look misses finds the flag clear and
        // wakes the loop itself.
        m_wakeSent.store(false);
        if (!TakeAdded()) {
            return;
        }
    }
}

}  // namespace Qavo::Sdk::Veyl
