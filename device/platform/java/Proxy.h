#pragma once

#include "platform/java/LocalRef.h"
#include "platform/java/ProxyCall.h"
#include "platform/java/ProxyValue.h"

#include <jni.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Platform::Java {

using ProxyHandler = std::function<ProxyValue(const ProxyCall&)>;

// Java objects whose interface methods run C++ code. The handler is called on whatever thread
// Java calls the proxy on, possibly several at once, so it must be thread-safe. It lives as
// long as the Java proxy does: it is released only after Java has collected the proxy, never
// earlier, whatever happens to the C++ code that created it. hashCode, equals and toString
// are answered on the Java side (identity semantics). A C++ exception thrown by the handler
// reaches the Java caller as a RuntimeException with the same message; a JavaException is
// thrown on as the original Java exception.
class Proxy {
public:
    // A proxy implementing the given interfaces (JNI names: "games/qavo/sdk/LoginCallback").
    static LocalRef<jobject> Create(const std::vector<std::string>& interfaces, ProxyHandler handler);

    // A java.lang.Runnable that runs `action`.
    static LocalRef<jobject> Runnable(std::function<void()> action);

    // How many native handlers are alive (created and not yet released after collection).
    static std::size_t LiveCount();
};

}  // namespace Platform::Java
