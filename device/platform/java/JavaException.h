#pragma once

#include "platform/java/GlobalRef.h"

#include <jni.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Platform::Java {

// A Java exception that reached C++. what() is the exception's message (its toString() when
// the message is null); the Java object is kept so it can be thrown on into Java unchanged.
class JavaException : public std::runtime_error {
public:
    JavaException(const std::string& message, std::string className, jthrowable throwable);

    // The Java class name in dotted form, e.g. "java.lang.IllegalStateException".
    const std::string& ClassName() const noexcept { return m_className; }
    // The Java throwable (a global reference), or null when there was none.
    jthrowable Throwable() const noexcept;

    // If a Java exception is pending on `env`: clears it and throws it as a JavaException.
    static void ThrowIfPending(JNIEnv* env);

private:
    std::string m_className;
    std::shared_ptr<const GlobalRef> m_throwable;  // shared: exceptions are copied on throw
};

}  // namespace Platform::Java
