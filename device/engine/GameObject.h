#pragma once

#include "engine/Object.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class Component;
class Runtime;

// A named object of the scene that carries components.
class GameObject final : public Object, public std::enable_shared_from_this<GameObject> {
public:
    // Creates an active object in the current runtime's scene.
    static Handle<GameObject> Create(std::string name);
    // The first live object with this name, or absent.
    static Handle<GameObject> Find(const std::string& name);
    // Destroys the object and its components at the end of the frame.
    static void Destroy(const Handle<GameObject>& object);
    // Keeps the object alive across scene loads.
    static void DontDestroyOnLoad(const Handle<GameObject>& object);

    GameObject(Runtime& runtime, std::string name);

    const std::string& Name() const { return m_name; }
    bool ActiveSelf() const { return m_active; }
    // Deactivating stops the routines of the object's behaviours and their updates.
    void SetActive(bool active);
    bool SurvivesSceneLoad() const { return m_persistent; }
    bool PendingDestroy() const { return m_pendingDestroy; }

    // Attaches a new component; a behaviour wakes at once.
    template <class T, class... Args>
    Handle<T> AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        Attach(component);
        return Handle<T>(std::move(component));
    }

    // The first live component of type T, or absent.
    template <class T>
    Handle<T> GetComponent() const {
        for (const auto& component : m_components) {
            if (auto typed = std::dynamic_pointer_cast<T>(component); typed && !typed->IsDestroyed()) {
                return Handle<T>(std::move(typed));
            }
        }
        return {};
    }

    std::vector<Handle<Component>> Components() const;
    Handle<GameObject> Self() { return Handle<GameObject>(shared_from_this()); }

private:
    friend class Runtime;
    friend class Component;

    void Attach(std::shared_ptr<Component> component);
    void Detach(const Component& component);

    Runtime& m_runtime;
    std::string m_name;
    bool m_active = true;
    bool m_persistent = false;
    bool m_pendingDestroy = false;
    std::vector<std::shared_ptr<Component>> m_components;
};

}  // namespace Engine
