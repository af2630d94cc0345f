#include "platform/java/Proxy.h"

#include "platform/java/JavaBindingError.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaString.h"
#include "platform/java/JdkClasses.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace Platform::Java {

namespace {

#define QAVO_NATIVE_HANDLER_METHODS(X) X(NewProxy, "newProxy", "(J[Ljava/lang/Class;)Ljava/lang/Object;", Static)
QAVO_JAVA_CLASS(NativeHandlerClass, "engine/bridge/NativeInvocationHandler", QAVO_NATIVE_HANDLER_METHODS,
                QAVO_JAVA_NO_MEMBERS);

// Handlers by the handle the Java side holds. A call takes its own share of the handler, so a
// release racing with a call cannot free it mid-call; Java's reachability fence makes such a
// race impossible anyway, this keeps a stray handle from ever reaching freed memory.
class HandlerRegistry {
public:
    jlong Add(std::shared_ptr<const ProxyHandler> handler) {
        std::lock_guard lock(m_mutex);
        const jlong handle = m_next++;
        m_handlers.emplace(handle, std::move(handler));
        return handle;
    }

    std::shared_ptr<const ProxyHandler> Find(jlong handle) const {
        std::lock_guard lock(m_mutex);
        const auto found = m_handlers.find(handle);
        return found == m_handlers.end() ? nullptr : found->second;
    }

    std::shared_ptr<const ProxyHandler> Remove(jlong handle) {
        std::lock_guard lock(m_mutex);
        const auto found = m_handlers.find(handle);
        if (found == m_handlers.end()) {
            return nullptr;
        }
        auto handler = std::move(found->second);
        m_handlers.erase(found);
        return handler;
    }

    std::size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_handlers.size();
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<jlong, std::shared_ptr<const ProxyHandler>> m_handlers;
    jlong m_next = 1;
};

// Never destroyed: the Cleaner thread may release handlers while the process exits.
HandlerRegistry& Handlers() {
    static auto* registry = new HandlerRegistry();
    return *registry;
}

// Raises a RuntimeException carrying `message`. Built through our own string conversion: JNI's
// ThrowNew reads modified UTF-8 and would garble emoji.
void ThrowRuntimeException(JNIEnv* env, const char* message) {
    try {
        LocalRef<jobject> exception =
            Jdk::RuntimeExceptionClass::New(Jdk::RuntimeExceptionClass::Method::Construct, message);
        env->Throw(static_cast<jthrowable>(exception.Get()));
    } catch (...) {
        // Could not even build the exception (out of memory): an error of the VM's own is
        // pending or the plain form has to do.
        if (!env->ExceptionCheck()) {
            LocalRef<jclass> runtime(env, env->FindClass("java/lang/RuntimeException"));
            if (runtime) {
                env->ThrowNew(runtime.Get(), "native proxy handler failed");
            }
        }
    }
}

jobject JNICALL NativeInvoke(JNIEnv* env, jclass, jlong handle, jstring name, jobject method, jobjectArray args) {
    try {
        const auto handler = Handlers().Find(handle);
        if (!handler) {
            throw std::logic_error("native proxy handler was already released");
        }
        ProxyValue result;
        {
            const ProxyCall call(env, FromJavaString(env, name).value_or(std::string()), method, args);
            result = (*handler)(call);
        }
        if (env->ExceptionCheck()) {
            return nullptr;  // the handler left a Java exception pending: the caller gets it
        }
        return result.ToJava(env);
    } catch (const JavaException& e) {
        if (e.Throwable() != nullptr) {
            env->Throw(e.Throwable());
        } else {
            ThrowRuntimeException(env, e.what());
        }
    } catch (const std::exception& e) {
        ThrowRuntimeException(env, e.what());
    } catch (...) {
        ThrowRuntimeException(env, "native proxy handler failed with a non-standard exception");
    }
    return nullptr;
}

void JNICALL NativeRelease(JNIEnv*, jclass, jlong handle) {
    // Destroyed here, outside the registry's lock: the handler's captures may call Java.
    const auto released = Handlers().Remove(handle);
    (void)released;
}

void RegisterNatives(JNIEnv* env) {
    static std::mutex mutex;
    static bool registered = false;
    std::lock_guard lock(mutex);
    if (registered) {
        return;
    }
    JNINativeMethod methods[] = {
        {const_cast<char*>("nativeInvoke"),
         const_cast<char*>("(JLjava/lang/String;Ljava/lang/reflect/Method;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&NativeInvoke)},
        {const_cast<char*>("nativeRelease"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&NativeRelease)},
    };
    jclass cls = NativeHandlerClass::Class();
    if (env->RegisterNatives(cls, methods, 2) != JNI_OK) {
        env->ExceptionClear();
        throw JavaBindingError("cannot register the native methods of engine/bridge/NativeInvocationHandler");
    }
    registered = true;
}

}  // namespace

LocalRef<jobject> Proxy::Create(const std::vector<std::string>& interfaces, ProxyHandler handler) {
    if (!handler) {
        throw std::invalid_argument("Proxy::Create needs a handler");
    }
    if (interfaces.empty()) {
        throw std::invalid_argument("Proxy::Create needs at least one interface");
    }
    JNIEnv* env = Jvm::Env();
    RegisterNatives(env);

    LocalRef<jclass> classClass = Jvm::FindClass(env, "java/lang/Class");
    LocalRef<jobjectArray> classes(
        env, env->NewObjectArray(static_cast<jsize>(interfaces.size()), classClass.Get(), nullptr));
    JavaException::ThrowIfPending(env);
    for (std::size_t i = 0; i < interfaces.size(); ++i) {
        std::string name = interfaces[i];
        std::replace(name.begin(), name.end(), '.', '/');
        LocalRef<jclass> cls = Jvm::FindClass(env, name);
        env->SetObjectArrayElement(classes.Get(), static_cast<jsize>(i), cls.Get());
        JavaException::ThrowIfPending(env);
    }

    const jlong handle = Handlers().Add(std::make_shared<const ProxyHandler>(std::move(handler)));
    try {
        return NativeHandlerClass::CallStatic<LocalRef<jobject>>(NativeHandlerClass::Method::NewProxy, handle, classes);
    } catch (...) {
        Handlers().Remove(handle);  // no proxy was made, so no Cleaner will release it
        throw;
    }
}

LocalRef<jobject> Proxy::Runnable(std::function<void()> action) {
    if (!action) {
        throw std::invalid_argument("Proxy::Runnable needs an action");
    }
    return Create({"java/lang/Runnable"}, [action = std::move(action)](const ProxyCall& call) -> ProxyValue {
        if (call.Method() == "run") {
            action();
        }
        return {};
    });
}

std::size_t Proxy::LiveCount() {
    return Handlers().Count();
}

}  // namespace Platform::Java
