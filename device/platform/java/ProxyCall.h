#pragma once

#include "platform/java/LocalRef.h"

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Java {

// One call of a Java interface method on a native proxy: the method's name and its arguments.
// Valid only during the call, on the calling thread. The typed accessors unbox and convert,
// and throw JavaBindingError when the argument has another type (the proxy's caller then sees
// a RuntimeException).
class ProxyCall {
public:
    ProxyCall(JNIEnv* env, std::string method, jobject reflectMethod, jobjectArray args);

    JNIEnv* Env() const noexcept { return m_env; }
    const std::string& Method() const noexcept { return m_method; }
    // The java.lang.reflect.Method being called, e.g. to tell overloads apart.
    jobject ReflectMethod() const noexcept { return m_reflectMethod; }
    std::size_t ArgCount() const noexcept { return m_args.size(); }

    // The argument as a Java object (boxed for primitives); borrowed, may be null.
    jobject Arg(std::size_t index) const;
    std::optional<std::string> StringArg(std::size_t index) const;
    bool BoolArg(std::size_t index) const;
    std::int32_t IntArg(std::size_t index) const;
    std::int64_t LongArg(std::size_t index) const;
    double DoubleArg(std::size_t index) const;

private:
    jobject Number(std::size_t index, const char* expected) const;

    JNIEnv* m_env;
    std::string m_method;
    jobject m_reflectMethod;
    std::vector<LocalRef<jobject>> m_args;
};

}  // namespace Platform::Java
