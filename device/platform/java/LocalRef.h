#pragma once

#include <jni.h>

#include <type_traits>
#include <utility>

namespace Platform::Java {

// Owns one JNI local reference and deletes it when it goes out of scope, so loops that call
// into Java never pile up references. A local reference belongs to the thread (and native
// frame) that made it: never hand one to another thread; use GlobalRef for that.
template <typename T = jobject>
class LocalRef {
public:
    LocalRef() noexcept = default;
    LocalRef(JNIEnv* env, T ref) noexcept : m_env(env), m_ref(ref) {}
    ~LocalRef() { Reset(); }

    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    LocalRef(LocalRef&& other) noexcept : m_env(other.m_env), m_ref(std::exchange(other.m_ref, nullptr)) {}

    // A narrower reference into a wider one (LocalRef<jstring> into LocalRef<jobject>).
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T> && std::is_convertible_v<U, T>>>
    LocalRef(LocalRef<U>&& other) noexcept : m_env(other.Env()), m_ref(other.Release()) {}

    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            Reset();
            m_env = other.m_env;
            m_ref = std::exchange(other.m_ref, nullptr);
        }
        return *this;
    }

    T Get() const noexcept { return m_ref; }
    JNIEnv* Env() const noexcept { return m_env; }
    explicit operator bool() const noexcept { return m_ref != nullptr; }

    // Gives up ownership, e.g. to return the reference from a native method.
    T Release() noexcept { return std::exchange(m_ref, nullptr); }

    void Reset() noexcept {
        if (m_ref != nullptr) {
            m_env->DeleteLocalRef(m_ref);
            m_ref = nullptr;
        }
    }

    // The same reference seen as a narrower JNI type (jobject -> jstring, jclass, ...).
    template <typename U>
    LocalRef<U> As() && noexcept {
        return LocalRef<U>(m_env, static_cast<U>(Release()));
    }

private:
    JNIEnv* m_env = nullptr;
    T m_ref = nullptr;
};

}  // namespace Platform::Java
