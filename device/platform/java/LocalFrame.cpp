#include "platform/java/LocalFrame.h"

#include "platform/java/JavaException.h"

namespace Platform::Java {

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : m_env(env) {
    if (m_env->PushLocalFrame(capacity) != JNI_OK) {
        JavaException::ThrowIfPending(m_env);
        throw JavaException("cannot reserve a JNI local frame", "java.lang.OutOfMemoryError", nullptr);
    }
}

LocalFrame::~LocalFrame() {
    if (m_open) {
        m_env->PopLocalFrame(nullptr);
    }
}

jobject LocalFrame::PopWith(jobject result) noexcept {
    if (!m_open) {
        return result;
    }
    m_open = false;
    return m_env->PopLocalFrame(result);
}

}  // namespace Platform::Java
