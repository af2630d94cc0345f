#pragma once

#include <jni.h>

namespace Platform::Java {

// Owns one JNI global reference. Usable from any thread; the destructor attaches the calling
// thread if needed. Copies make a new global reference to the same object.
class GlobalRef {
public:
    GlobalRef() noexcept = default;
    // Takes a new global reference to `ref` (which may be local, global or null).
    GlobalRef(JNIEnv* env, jobject ref);
    ~GlobalRef();

    GlobalRef(const GlobalRef& other);
    GlobalRef& operator=(const GlobalRef& other);
    GlobalRef(GlobalRef&& other) noexcept;
    GlobalRef& operator=(GlobalRef&& other) noexcept;

    jobject Get() const noexcept { return m_ref; }
    explicit operator bool() const noexcept { return m_ref != nullptr; }
    void Reset() noexcept;

private:
    jobject m_ref = nullptr;
};

}  // namespace Platform::Java
