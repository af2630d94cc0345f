#pragma once

#include <memory>

namespace Engine {

// Whether an object watched through a WeakSelf still exists, without naming its type.
class Liveness {
public:
    Liveness() = default;  // watches nothing: always expired
    bool Expired() const { return m_token.expired(); }

private:
    template <class T>
    friend class WeakSelf;
    explicit Liveness(std::weak_ptr<const void> token) : m_token(std::move(token)) {}
    std::weak_ptr<const void> m_token;
};

// A weak reference to an object that no shared_ptr owns: a callback that may run after the
// object is gone holds a Ref and asks it for the object first. The object keeps a WeakSelf as
// a member, made from `this`; every Ref expires when the object is destroyed, or earlier when
// it calls Revoke (a shutdown before destruction). For the thread that owns the object: a Ref
// tells that the object still exists, it does not keep it alive.
template <class T>
class WeakSelf {
public:
    class Ref {
    public:
        Ref() = default;  // refers to nothing
        // The object, or nullptr once it is gone.
        T* Get() const {
            const auto token = m_token.lock();
            return token ? *token : nullptr;
        }
        bool Expired() const { return m_token.expired(); }

    private:
        friend class WeakSelf;
        explicit Ref(std::weak_ptr<T*> token) : m_token(std::move(token)) {}
        std::weak_ptr<T*> m_token;
    };

    explicit WeakSelf(T* self) : m_token(std::make_shared<T*>(self)) {}
    // The address is the object's: a copy or a move would watch the wrong object.
    WeakSelf(const WeakSelf&) = delete;
    WeakSelf& operator=(const WeakSelf&) = delete;

    Ref Watch() const { return Ref(m_token); }
    Engine::Liveness Liveness() const { return Engine::Liveness(std::weak_ptr<const void>(m_token)); }
    // Expires every Ref and Liveness now; the object stays usable.
    void Revoke() { m_token.reset(); }

private:
    std::shared_ptr<T*> m_token;
};

}  // namespace Engine
