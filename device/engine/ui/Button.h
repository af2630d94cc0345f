#pragma once

#include "engine/Component.h"

#include <functional>
#include <vector>

namespace Engine {

// A UI button. Drawing it is a host's concern; a click runs every listener inside the engine's
// failure boundary, so a failing listener is written to the error log and the others still run.
class Button final : public Component {
public:
    void AddClickListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { m_listeners.clear(); }
    std::size_t ListenerCount() const { return m_listeners.size(); }
    void Click();

private:
    std::vector<std::function<void()>> m_listeners;
};

}  // namespace Engine
