#include "platform/java/JavaException.h"

#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "platform/java/LocalRef.h"

#include <utility>

namespace Platform::Java {

namespace {

// Method IDs of the JDK's own classes, which are never unloaded. Looked up without the
// typed call helpers: those report failures by throwing JavaException themselves.
struct ThrowableMethods {
    jmethodID getMessage = nullptr;
    jmethodID toString = nullptr;
    jmethodID getClass = nullptr;
    jmethodID getName = nullptr;

    explicit ThrowableMethods(JNIEnv* env) {
        LocalRef<jclass> throwable(env, env->FindClass("java/lang/Throwable"));
        LocalRef<jclass> klass(env, env->FindClass("java/lang/Class"));
        if (throwable && klass) {
            getMessage = env->GetMethodID(throwable.Get(), "getMessage", "()Ljava/lang/String;");
            toString = env->GetMethodID(throwable.Get(), "toString", "()Ljava/lang/String;");
            getClass = env->GetMethodID(throwable.Get(), "getClass", "()Ljava/lang/Class;");
            getName = env->GetMethodID(klass.Get(), "getName", "()Ljava/lang/String;");
        }
        env->ExceptionClear();
    }
};

// Calls a String-returning method; a Java exception raised while describing an exception is
// dropped, the first one is what matters.
std::optional<std::string> CallStringMethod(JNIEnv* env, jobject target, jmethodID method) {
    if (target == nullptr || method == nullptr) {
        return std::nullopt;
    }
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(target, method)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::nullopt;
    }
    return FromJavaString(env, text.Get());
}

}  // namespace

JavaException::JavaException(const std::string& message, std::string className, jthrowable throwable)
    : std::runtime_error(message), m_className(std::move(className)) {
    if (throwable != nullptr) {
        m_throwable = std::make_shared<const GlobalRef>(Jvm::Env(), throwable);
    }
}

jthrowable JavaException::Throwable() const noexcept {
    return m_throwable ? static_cast<jthrowable>(m_throwable->Get()) : nullptr;
}

void JavaException::ThrowIfPending(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return;
    }
    LocalRef<jthrowable> throwable(env, env->ExceptionOccurred());
    env->ExceptionClear();

    static const ThrowableMethods methods(env);
    LocalRef<jobject> klass(
        env, methods.getClass != nullptr ? env->CallObjectMethod(throwable.Get(), methods.getClass) : nullptr);
    env->ExceptionClear();
    std::string className = CallStringMethod(env, klass.Get(), methods.getName).value_or("java.lang.Throwable");

    std::optional<std::string> message = CallStringMethod(env, throwable.Get(), methods.getMessage);
    if (!message) {
        message = CallStringMethod(env, throwable.Get(), methods.toString);
    }
    throw JavaException(message.value_or(className), std::move(className), throwable.Get());
}

}  // namespace Platform::Java
