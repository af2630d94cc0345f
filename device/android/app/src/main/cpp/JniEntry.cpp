// The library's entry: JNI_OnLoad attaches the JVM layer to the app's VM and class loader and
// registers the natives of engine.bridge.GameActivity, each instance of which drives its own
// AppHost by handle. The process has one engine at a time: an instance created while another
// runs it waits, and gets its own when that one is destroyed.

#include "AndroidApp.h"
#include "GameActivityClass.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/web/WebRequestSystem.h"
#include "platform/http/HttpUrlConnectionBackend.h"
#include "platform/java/GlobalRef.h"
#include "platform/java/Jvm.h"
#include "platform/java/LocalRef.h"

#include <jni.h>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>

namespace {

using Platform::Java::Jvm;
using Platform::Java::LocalRef;

constexpr const char* ACTIVITY_CLASS = "engine/bridge/GameActivity";

// The engine of each GameActivity instance by its handle (the process has one engine at a
// time, so at most one entry). UI thread only, like every activity callback. Never destroyed at
// exit: the VM's threads may still call in while the process ends, and the engine must not be
// torn down under them.
std::map<jlong, std::unique_ptr<AndroidApp::AppHost>>& Hosts() {
    static auto* hosts = new std::map<jlong, std::unique_ptr<AndroidApp::AppHost>>();
    return *hosts;
}
jlong g_nextHandle = 1;

AndroidApp::AppHost* Host(jlong handle) {
    const auto found = Hosts().find(handle);
    return found == Hosts().end() ? nullptr : found->second.get();
}

// A failure must not unwind into the VM: it is logged, and the activity goes on.
template <class F>
void Guarded(const char* what, F&& work) {
    try {
        work();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string(what) + ": " + error.what());
    } catch (...) {
        Engine::Log::Error(std::string(what) + ": unknown failure");
    }
}

// The newest instance created while another one ran the engine: it gets the engine when that
// one is destroyed. UI thread only.
Platform::Java::GlobalRef& Waiting() {
    static auto* waiting = new Platform::Java::GlobalRef();
    return *waiting;
}

jlong StartEngine(jobject activity) {
    auto host = std::make_unique<AndroidApp::AppHost>(activity);
    const jlong handle = g_nextHandle++;
    Hosts().emplace(handle, std::move(host));
    return handle;
}

jlong JNICALL NativeCreate(JNIEnv* env, jclass, jobject activity) {
    jlong handle = 0;
    Guarded("GameActivity.onCreate", [&] {
        if (!Hosts().empty()) {
            // Another instance runs the process's one engine and keeps it; this one waits.
            Engine::Log::Info("GameActivity: another instance runs the engine; this one waits for it");
            Waiting() = Platform::Java::GlobalRef(env, activity);
            return;
        }
        handle = StartEngine(activity);
    });
    return handle;
}

jlong JNICALL NativeFrame(JNIEnv*, jclass, jlong handle, jlong frameTimeNanos) {
    std::int64_t next = -1;
    Guarded("GameActivity frame", [&] {
        if (auto* host = Host(handle)) {
            next = host->Frame(frameTimeNanos);
        }
    });
    return static_cast<jlong>(next);
}

void JNICALL NativePause(JNIEnv*, jclass, jlong handle, jboolean paused) {
    Guarded("GameActivity pause", [&] {
        if (auto* host = Host(handle)) {
            host->Pause(paused == JNI_TRUE);
        }
    });
}

void JNICALL NativeFocus(JNIEnv*, jclass, jlong handle, jboolean hasFocus) {
    Guarded("GameActivity focus", [&] {
        if (auto* host = Host(handle)) {
            host->Focus(hasFocus == JNI_TRUE);
        }
    });
}

void JNICALL NativeScreenChanged(JNIEnv*, jclass, jlong handle) {
    Guarded("GameActivity configuration change", [&] {
        if (auto* host = Host(handle)) {
            host->ScreenChanged();
        }
    });
}

void JNICALL NativeBackPressed(JNIEnv*, jclass, jlong handle) {
    Guarded("GameActivity back key", [&] {
        if (auto* host = Host(handle)) {
            host->BackPressed();
        }
    });
}

void JNICALL NativeDestroy(JNIEnv* env, jclass, jlong handle, jobject activity) {
    Guarded("GameActivity.onDestroy", [&] {
        if (Waiting() && env->IsSameObject(Waiting().Get(), activity)) {
            Waiting().Reset();
        }
        // Out of the table first: the engine's teardown may call back into the activity.
        auto node = Hosts().extract(handle);
        if (node.empty()) {
            return;
        }
        node.mapped().reset();
        if (Waiting()) {
            const Platform::Java::GlobalRef next = std::move(Waiting());
            Waiting().Reset();
            AndroidApp::GameActivityClass::Call(next, AndroidApp::GameActivityClass::Method::EngineStarted,
                                                StartEngine(next.Get()));
        }
    });
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        return JNI_ERR;
    }
    // Inside JNI_OnLoad, FindClass uses the class loader of the class that loads the library:
    // the app's. Threads attached later only see system classes, so the layer keeps that loader.
    jclass activityClass = env->FindClass(ACTIVITY_CLASS);
    if (activityClass == nullptr) {
        env->ExceptionClear();
        return JNI_ERR;
    }
    LocalRef<jclass> activity(env, activityClass);
    LocalRef<jclass> classClass(env, env->GetObjectClass(activity.Get()));
    jmethodID getClassLoader = env->GetMethodID(classClass.Get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (getClassLoader == nullptr) {
        env->ExceptionClear();
        return JNI_ERR;
    }
    LocalRef<jobject> loader(env, env->CallObjectMethod(activity.Get(), getClassLoader));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return JNI_ERR;
    }
    try {
        Jvm::Attach(vm, loader.Get());
    } catch (const std::exception&) {
        return JNI_ERR;
    }
    // The engine's web requests go through the platform's HTTP stack: its certificates, the
    // app's network security config and proxies, and no HTTP library to pack per ABI.
    Engine::WebRequestSystem::SetBackendFactory(
        [] { return std::make_unique<Platform::Http::HttpUrlConnectionBackend>(); });
    const JNINativeMethod methods[] = {
        {const_cast<char*>("nativeCreate"), const_cast<char*>("(Lengine/bridge/GameActivity;)J"),
         reinterpret_cast<void*>(&NativeCreate)},
        {const_cast<char*>("nativeFrame"), const_cast<char*>("(JJ)J"), reinterpret_cast<void*>(&NativeFrame)},
        {const_cast<char*>("nativePause"), const_cast<char*>("(JZ)V"), reinterpret_cast<void*>(&NativePause)},
        {const_cast<char*>("nativeFocus"), const_cast<char*>("(JZ)V"), reinterpret_cast<void*>(&NativeFocus)},
        {const_cast<char*>("nativeScreenChanged"), const_cast<char*>("(J)V"),
         reinterpret_cast<void*>(&NativeScreenChanged)},
        {const_cast<char*>("nativeBackPressed"), const_cast<char*>("(J)V"),
         reinterpret_cast<void*>(&NativeBackPressed)},
        {const_cast<char*>("nativeDestroy"), const_cast<char*>("(JLengine/bridge/GameActivity;)V"),
         reinterpret_cast<void*>(&NativeDestroy)},
    };
    if (env->RegisterNatives(activity.Get(), methods, sizeof methods / sizeof methods[0]) != JNI_OK) {
        env->ExceptionClear();
        return JNI_ERR;
    }
    return JNI_VERSION_1_6;
}
