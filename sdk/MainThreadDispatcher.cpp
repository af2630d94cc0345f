#include "sdk/MainThreadDispatcher.h"

#include "engine/MainLoopWaker.h"

#include <utility>

namespace Qavo::Sdk::Veyl {
namespace {

// A burst larger than this gives its memory back once it has run.
constexpr std::size_t kKeptCapacity = 4096;

}  // namespace

MainThreadDispatcher::MainThreadDispatcher() = default;

// Actions still queued when the app ends are dropped.
MainThreadDispatcher::~MainThreadDispatcher() = default;

void MainThreadDispatcher::Add(std::function<void()> action) {
    if (!action) {
        return;
    }
    bool first = false;
    {
        std::lock_guard lock(m_guard);
        first = m_queue.empty();
        m_queue.push_back(std::move(action));
    }
    // A platform answer need not wait for the display's next frame; one wake per batch.
    if (first) {
        Engine::MainLoopWaker::Wake();
    }
}

bool MainThreadDispatcher::TakeAdded() {
    m_ready.clear();
    if (m_ready.capacity() > kKeptCapacity) {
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
    // The emptiness test comes before each action: whatever was added meanwhile runs too.
    while (m_next < m_ready.size() || TakeAdded()) {
        // Off the queue before it runs: a failing action is not retried.
        auto action = std::move(m_ready[m_next]);
        ++m_next;
        action();
    }
}

}  // namespace Qavo::Sdk::Veyl
