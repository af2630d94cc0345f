#pragma once

#include "engine/Object.h"

#include <memory>

namespace Engine {

class GameObject;

// Something attached to a scene object.
class Component : public Object, public std::enable_shared_from_this<Component> {
public:
    // Destroys the component alone at the end of the frame; its scene object stays.
    static void Destroy(const Handle<Component>& component);

    // The scene object it is attached to; absent once that object is gone.
    Handle<GameObject> GetGameObject() const;

protected:
    Component() = default;

    // Called once when the component is attached.
    virtual void OnAttached() {}
    // Called once when the component or its object is destroyed.
    virtual void OnDestroyed() {}

private:
    friend class GameObject;
    friend class Runtime;

    std::weak_ptr<GameObject> m_gameObject;
    bool m_pendingDestroy = false;
};

}  // namespace Engine
