#pragma once

#include <jni.h>

namespace Platform::Java {

// A JNI local frame for the current scope: every local reference made inside it is freed
// when the scope ends. For code that makes many references without owning each one.
class LocalFrame {
public:
    // Throws JavaException when the VM cannot reserve the capacity.
    LocalFrame(JNIEnv* env, jint capacity);
    ~LocalFrame();

    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

    // Pops the frame early and keeps `result` alive in the enclosing frame.
    jobject PopWith(jobject result) noexcept;

private:
    JNIEnv* m_env;
    bool m_open = true;
};

}  // namespace Platform::Java
