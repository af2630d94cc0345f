#pragma once

#include "engine/Behaviour.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace Qavo::Sdk::Veyl {

// Runs actions on the main thread the next time the app resumes from a pause: the payment
// flow waits here for the user to come back from the external payment page. An action added
// while the app is in the foreground waits for the next pause and resume.
//
// A failing action ends the drain; its failure goes to the engine's error log and the
// actions behind it wait for the next resume.
class ResumeQueue : public Engine::Behaviour {
public:
    // Names one queued action, for taking it back.
    using Ticket = std::uint64_t;

    // Main thread only. An empty action is skipped (its ticket names nothing).
    Ticket Add(std::function<void()> action);
    // Takes back an action that has not run yet, e.g. a delivery whose payment page never
    // opened. Main thread only; an unknown ticket is ignored.
    void Remove(Ticket ticket);
    std::size_t Count() const { return m_queue.size(); }
    // Whether the app is paused now (between a pause and the next resume).
    bool Paused() const { return m_paused; }

protected:
    void OnApplicationPause(bool paused) override;

private:
    std::deque<std::pair<Ticket, std::function<void()>>> m_queue;
    Ticket m_lastTicket = 0;
    bool m_paused = false;
};

}  // namespace Qavo::Sdk::Veyl
