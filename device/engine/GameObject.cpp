/*
 * Creates scene objects, looks them up by name and carries activation changes to their behaviours.
 * An object enters the runtime's list on creation; a component is linked to its object, and
 * registered when it is a behaviour, before its attach event runs. Destruction is only queued with
 * the runtime here. Operations that change an object assert the main thread, except the private
 * detaching step.
 */
#include "engine/GameObject.h"

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Runtime.h"

#include <algorithm>

namespace Engine {

GameObject::GameObject(Runtime& runtime, std::string name) : m_runtime(runtime), m_name(std::move(name)) {}

Handle<GameObject> GameObject::Create(std::string name) {
    AssertMainThread();
    Runtime& runtime = Runtime::Current();
    auto object = std::make_shared<GameObject>(runtime, std::move(name));
    runtime.Register(object);
    return Handle<GameObject>(std::move(object));
}

Handle<GameObject> GameObject::Find(const std::string& name) {
    // The scan follows the runtime's order, so of two objects sharing a name the earlier one is
    // returned.
    for (const auto& object : Runtime::Current().Objects()) {
        if (object && object->Name() == name) {
            return object;
        }
    }
    return {};
}

void GameObject::Destroy(const Handle<GameObject>& object) {
    AssertMainThread();
    if (object) {
        object->m_runtime.QueueDestroy(object.Shared());
    }
}

void GameObject::DontDestroyOnLoad(const Handle<GameObject>& object) {
    AssertMainThread();
    if (object) {
        object->m_persistent = true;
    }
}

void GameObject::SetActive(bool active) {
    AssertMainThread();
    // Repeating the current state raises no event; OnEnable and OnDisable mark real changes.
    if (m_active == active) {
        return;
    }
    m_active = active;
    // Views and behaviours follow the change in the next frame.
    if (auto* runtime = Runtime::TryCurrent()) {
        runtime->RequestFrame();
    }
    // Works on a copy, because an event may add components and so invalidate iterators into
    // m_components.
    const auto components = m_components;
    for (const auto& component : components) {
        auto behaviour = std::dynamic_pointer_cast<Behaviour>(component);
        if (!behaviour || behaviour->IsDestroyed()) {
            continue;
        }
        // The object's state alone picks the event; the behaviour's own Enabled flag is not
        // consulted.
        if (active) {
            RunGuarded([&] { behaviour->OnEnable(); });
        } else {
            behaviour->StopAllRoutines();
            RunGuarded([&] { behaviour->OnDisable(); });
        }
    }
}

std::vector<Handle<Component>> GameObject::Components() const {
    std::vector<Handle<Component>> result;
    for (const auto& component : m_components) {
        if (!component->IsDestroyed()) {
            result.emplace_back(component);
        }
    }
    return result;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    AssertMainThread();
    if (IsDestroyed()) {
        throw InvalidOperationException("Cannot add a component to the destroyed object \"" + m_name + "\".");
    }
    // Linked before OnAttached runs, so that the component can already reach its object there. The
    // link is weak because the object owns the component; a strong one would form a cycle.
    component->m_gameObject = weak_from_this();
    m_components.push_back(component);
    if (auto behaviour = std::dynamic_pointer_cast<Behaviour>(component)) {
        m_runtime.Register(behaviour);
    }
    // A failure here is logged, not passed on: the component stays attached and AddComponent still
    // returns its handle.
    RunGuarded([&] { component->OnAttached(); });
}

void GameObject::Detach(const Component& component) {
    std::erase_if(m_components, [&](const auto& c) { return c.get() == &component; });
}

}  // namespace Engine
