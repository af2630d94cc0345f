/*
 * Queues a component for destruction with the current runtime, and turns its weak link to the
 * scene object into a handle.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace Engine {

void Component::Destroy(const Handle<Component>& component) {
    AssertMainThread();
    if (component) {
        Runtime::Current().QueueDestroy(component.Shared());
    }
}

Handle<GameObject> Component::GetGameObject() const {
    // Other owners can keep a destroyed object in memory, so a successful lock does not prove it
    // is live.
    auto object = m_gameObject.lock();
    if (!object || object->IsDestroyed()) {
        return {};
    }
    return Handle<GameObject>(std::move(object));
}

}  // namespace Engine
