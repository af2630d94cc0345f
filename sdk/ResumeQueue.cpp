#include "sdk/ResumeQueue.h"

#include "engine/Runtime.h"

#include <utility>

namespace Qavo::Sdk::Veyl {

void ResumeQueue::Add(std::function<void()> action) {
    Engine::AssertMainThread();
    if (action) {
        m_queue.push_back(std::move(action));
    }
}

void ResumeQueue::OnApplicationPause(bool paused) {
    if (paused) {
        return;
    }
    while (!m_queue.empty()) {
        auto action = std::move(m_queue.front());
        m_queue.pop_front();
        action();
    }
}

}  // namespace Qavo::Sdk::Veyl
