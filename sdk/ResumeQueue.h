#pragma once

#include "engine/Behaviour.h"

#include <deque>
#include <functional>

namespace Qavo::Sdk::Veyl {

// Runs actions on the main thread the next time the app resumes from a pause: the payment
// flow waits here for the user to come back from the external payment page. An action added
// while the app is in the foreground waits for the next pause and resume.
//
// A failing action ends the drain; its failure goes to the engine's error log and the
// actions behind it wait for the next resume.
class ResumeQueue : public Engine::Behaviour {
public:
    // Main thread only. An empty action is skipped.
    void Add(std::function<void()> action);

protected:
    void OnApplicationPause(bool paused) override;

private:
    std::deque<std::function<void()>> m_queue;
};

}  // namespace Qavo::Sdk::Veyl
