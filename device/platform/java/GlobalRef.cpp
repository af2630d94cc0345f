#include "platform/java/GlobalRef.h"

#include "platform/java/Jvm.h"

#include <utility>

namespace Platform::Java {

GlobalRef::GlobalRef(JNIEnv* env, jobject ref) : m_ref(ref != nullptr ? env->NewGlobalRef(ref) : nullptr) {}

GlobalRef::~GlobalRef() {
    Reset();
}

GlobalRef::GlobalRef(const GlobalRef& other)
    : m_ref(other.m_ref != nullptr ? Jvm::Env()->NewGlobalRef(other.m_ref) : nullptr) {}

GlobalRef& GlobalRef::operator=(const GlobalRef& other) {
    if (this != &other) {
        GlobalRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

GlobalRef::GlobalRef(GlobalRef&& other) noexcept : m_ref(std::exchange(other.m_ref, nullptr)) {}

GlobalRef& GlobalRef::operator=(GlobalRef&& other) noexcept {
    if (this != &other) {
        Reset();
        m_ref = std::exchange(other.m_ref, nullptr);
    }
    return *this;
}

void GlobalRef::Reset() noexcept {
    if (m_ref == nullptr) {
        return;
    }
    // A global reference can only exist while a VM does; attaching cannot fail in practice,
    // and if it does the reference is left to the VM rather than crashing a destructor.
    if (JNIEnv* env = Jvm::TryEnv()) {
        env->DeleteGlobalRef(m_ref);
    }
    m_ref = nullptr;
}

}  // namespace Platform::Java
