#pragma once

#include "platform/java/GlobalRef.h"
#include "platform/java/LocalRef.h"

#include <jni.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace Platform::Java {

// What a native proxy method answers: nothing (void, or null), a primitive, a text or a Java
// object. Primitives reach Java boxed and are unboxed to the method's declared return type
// there (an int answer serves a long method too).
class ProxyValue {
public:
    ProxyValue() noexcept = default;
    ProxyValue(std::nullptr_t) noexcept {}
    ProxyValue(bool value) : m_value(value) {}
    ProxyValue(std::int32_t value) : m_value(value) {}
    ProxyValue(std::int64_t value) : m_value(value) {}
    ProxyValue(double value) : m_value(value) {}
    ProxyValue(std::string value) : m_value(std::optional<std::string>(std::move(value))) {}
    ProxyValue(const char* value) : m_value(std::optional<std::string>(value)) {}
    ProxyValue(std::optional<std::string> value) : m_value(std::move(value)) {}
    ProxyValue(LocalRef<jobject> value) : m_value(std::move(value)) {}
    ProxyValue(GlobalRef value) : m_value(std::move(value)) {}

    bool IsEmpty() const noexcept { return std::holds_alternative<std::monostate>(m_value); }

    // A new local reference to hand back to Java (boxed for primitives); null when empty.
    jobject ToJava(JNIEnv* env);

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::optional<std::string>,
                 LocalRef<jobject>, GlobalRef>
        m_value;
};

}  // namespace Platform::Java
