#include "sdk/ResumeQueue.h"

#include "engine/Runtime.h"

#include <algorithm>
#include <utility>

namespace Qavo::Sdk::Veyl {

ResumeQueue::Ticket ResumeQueue::Add(std::function<void()> action) {
    Engine::AssertMainThread();
    const Ticket ticket = ++m_lastTicket;
    if (action) {
        m_queue.emplace_back(ticket, std::move(action));
    }
    return ticket;
}

void ResumeQueue::Remove(Ticket ticket) {
    Engine::AssertMainThread();
    const auto found =
        std::find_if(m_queue.begin(), m_queue.end(), [ticket](const auto& entry) { return entry.first == ticket; });
    if (found != m_queue.end()) {
        m_queue.erase(found);
    }
}

void ResumeQueue::OnApplicationPause(bool paused) {
    m_paused = paused;
    if (paused) {
        return;
    }
    while (!m_queue.empty()) {
        auto action = std::move(m_queue.front().second);
        m_queue.pop_front();
        action();
    }
}

}  // namespace Qavo::Sdk::Veyl
