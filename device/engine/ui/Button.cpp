#include "engine/ui/Button.h"

#include "engine/Exception.h"

namespace Engine {

void Button::Click() {
    if (IsDestroyed()) {
        return;
    }
    auto listeners = m_listeners;
    for (auto& listener : listeners) {
        RunGuarded(listener);
    }
}

}  // namespace Engine
