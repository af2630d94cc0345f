/*
 * Turns the answer held in the variant into one new local reference for Java. The visitor picks
 * its branch at compile time from the held type: primitives are boxed through valueOf, texts
 * become Java strings and object references are duplicated.
 */
#include "platform/java/ProxyValue.h"

#include "platform/java/JdkClasses.h"

namespace Platform::Java {

jobject ProxyValue::ToJava(JNIEnv* env) {
    return std::visit(
        [env](auto& value) -> jobject {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, bool>) {
                // Release gives up ownership, since the temporary LocalRef would otherwise drop
                // the reference at the end of the statement.
                return Jdk::BooleanClass::CallStatic<LocalRef<jobject>>(Jdk::BooleanClass::Method::ValueOf, value)
                    .Release();
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                return Jdk::IntegerClass::CallStatic<LocalRef<jobject>>(Jdk::IntegerClass::Method::ValueOf, value)
                    .Release();
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return Jdk::LongClass::CallStatic<LocalRef<jobject>>(Jdk::LongClass::Method::ValueOf, value).Release();
            } else if constexpr (std::is_same_v<T, double>) {
                return Jdk::DoubleClass::CallStatic<LocalRef<jobject>>(Jdk::DoubleClass::Method::ValueOf, value)
                    .Release();
            } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                return value ? ToJavaString(env, *value).Release() : nullptr;
            } else {
                // Serves both LocalRef and GlobalRef: the held reference stays with this object,
                // and the caller gets one of its own.
                return value ? env->NewLocalRef(value.Get()) : nullptr;
            }
        },
        m_value);
}

}  // namespace Platform::Java
