#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace Engine {

// Base of everything the engine can destroy: scene objects and their components.
// Destruction marks the object; handles that still refer to it then read as absent.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    bool IsDestroyed() const { return m_destroyed; }

protected:
    void MarkDestroyed() { m_destroyed = true; }

private:
    bool m_destroyed = false;
};

// A reference to an engine object with the engine's liveness test: it converts to false once
// the object has been destroyed, even though the field still holds it. The memory stays valid
// for as long as a handle exists, so a stale handle is never a dangling pointer.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(std::shared_ptr<T> object) : m_object(std::move(object)) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : m_object(other.Shared()) {}

    // The liveness test.
    bool Alive() const { return m_object && !m_object->IsDestroyed(); }
    explicit operator bool() const { return Alive(); }

    T* Get() const { return m_object.get(); }
    T* operator->() const { return m_object.get(); }
    T& operator*() const { return *m_object; }
    const std::shared_ptr<T>& Shared() const { return m_object; }

    void Reset() { m_object.reset(); }

    // Identity, as the engine compares objects; two stale handles to different objects differ.
    template <class U>
    bool operator==(const Handle<U>& other) const {
        return static_cast<const void*>(m_object.get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return !Alive(); }

private:
    std::shared_ptr<T> m_object;
};

template <class To, class From>
Handle<To> HandleCast(const Handle<From>& from) {
    return Handle<To>(std::dynamic_pointer_cast<To>(from.Shared()));
}

}  // namespace Engine
