/*
 * Copies the arguments of one Java call out of their object array at construction, then checks and
 * unboxes them on request. The typed getters go through Arg for the range check and test the Java
 * class before converting; the numeric ones share Number for that. Indexes count from 0, while the
 * error texts count from 1.
 */
#include "platform/java/ProxyCall.h"

#include "platform/java/JavaBindingError.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaString.h"
#include "platform/java/JdkClasses.h"

namespace Platform::Java {

ProxyCall::ProxyCall(JNIEnv* env, std::string method, jobject reflectMethod, jobjectArray args)
    : m_env(env), m_method(std::move(method)), m_reflectMethod(reflectMethod) {
    // Java hands a proxy a null array, not an empty one, when the method takes no parameters.
    const jsize count = args != nullptr ? env->GetArrayLength(args) : 0;
    m_args.reserve(static_cast<std::size_t>(count));
    for (jsize i = 0; i < count; ++i) {
        m_args.emplace_back(env, env->GetObjectArrayElement(args, i));
        // JNI forbids most calls while an exception is pending, so a failed read must stop the
        // loop before the next element.
        JavaException::ThrowIfPending(env);
    }
}

jobject ProxyCall::Arg(std::size_t index) const {
    if (index >= m_args.size()) {
        throw JavaBindingError(m_method + ": no argument " + std::to_string(index + 1) + " (the call has " +
                               std::to_string(m_args.size()) + ")");
    }
    return m_args[index].Get();
}

std::optional<std::string> ProxyCall::StringArg(std::size_t index) const {
    const jobject value = Arg(index);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!m_env->IsInstanceOf(value, Jdk::StringClass::Class())) {
        throw JavaBindingError(m_method + ": argument " + std::to_string(index + 1) + " is not a String");
    }
    return FromJavaString(m_env, static_cast<jstring>(value));
}

bool ProxyCall::BoolArg(std::size_t index) const {
    const jobject value = Arg(index);
    // IsInstanceOf answers true for null, so null needs its own test before the unboxing call.
    if (value == nullptr || !m_env->IsInstanceOf(value, Jdk::BooleanClass::Class())) {
        throw JavaBindingError(m_method + ": argument " + std::to_string(index + 1) + " is not a boolean");
    }
    return Jdk::BooleanClass::Call<bool>(value, Jdk::BooleanClass::Method::BooleanValue);
}

// Accepts any Number rather than one exact box type, so LongArg also reads an Integer; `expected`
// only words the error.
jobject ProxyCall::Number(std::size_t index, const char* expected) const {
    const jobject value = Arg(index);
    if (value == nullptr || !m_env->IsInstanceOf(value, Jdk::NumberClass::Class())) {
        throw JavaBindingError(m_method + ": argument " + std::to_string(index + 1) + " is not " + expected);
    }
    return value;
}

std::int32_t ProxyCall::IntArg(std::size_t index) const {
    return Jdk::NumberClass::Call<std::int32_t>(Number(index, "an int"), Jdk::NumberClass::Method::IntValue);
}

std::int64_t ProxyCall::LongArg(std::size_t index) const {
    return Jdk::NumberClass::Call<std::int64_t>(Number(index, "a long"), Jdk::NumberClass::Method::LongValue);
}

double ProxyCall::DoubleArg(std::size_t index) const {
    return Jdk::NumberClass::Call<double>(Number(index, "a double"), Jdk::NumberClass::Method::DoubleValue);
}

}  // namespace Platform::Java
