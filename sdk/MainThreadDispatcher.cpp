#include "sdk/MainThreadDispatcher.h"

#include <memory>
#include <utility>
#include <vector>

namespace Qavo::Sdk::Veyl {

MainThreadDispatcher::MainThreadDispatcher() = default;

MainThreadDispatcher::~MainThreadDispatcher() {
    // Actions still queued when the app ends are dropped.
    Node* node = m_queue.exchange(nullptr, std::memory_order_acquire);
    while (node) {
        std::unique_ptr<Node> owned(node);
        node = owned->next;
    }
}

void MainThreadDispatcher::Add(std::function<void()> action) {
    if (!action) {
        return;
    }
    auto node = std::make_unique<Node>();
    node->action = std::move(action);
    node->next = m_queue.load(std::memory_order_relaxed);
    // The other side only ever takes the whole stack, so a plain push has no ABA hazard.
    while (!m_queue.compare_exchange_weak(node->next, node.get(), std::memory_order_release,
                                          std::memory_order_relaxed)) {
    }
    node.release();  // owned by the stack now
}

bool MainThreadDispatcher::TakeAdded() {
    Node* newestFirst = m_queue.exchange(nullptr, std::memory_order_acquire);
    if (!newestFirst) {
        return false;
    }
    std::vector<std::unique_ptr<Node>> taken;
    while (newestFirst) {
        taken.emplace_back(newestFirst);
        newestFirst = newestFirst->next;
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        m_ready.push_back(std::move((*it)->action));
    }
    return true;
}

void MainThreadDispatcher::Update() {
    // The emptiness test comes before each action: whatever was added meanwhile runs too.
    while (!m_ready.empty() || TakeAdded()) {
        // Off the queue before it runs: a failing action is not retried.
        auto action = std::move(m_ready.front());
        m_ready.pop_front();
        action();
    }
}

}  // namespace Qavo::Sdk::Veyl
