#pragma once

#include "platform/java/LocalRef.h"

#include <jni.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::Java {

struct JvmOptions {
    // Class path entries. Absent: the environment variable QAVO_JAVA_CLASSPATH (a ':'-separated
    // list), else the project's jars next to the executable (<exe dir>/../lib/*.jar).
    std::optional<std::vector<std::string>> classPath;
    // Raw VM options such as "-Xmx256m" or "-Xcheck:jni".
    std::vector<std::string> vmOptions;
    // System properties, passed as -Dkey=value.
    std::vector<std::pair<std::string, std::string>> systemProperties;
    // Receives the VM's own console output (warnings, -Xcheck:jni reports) instead of
    // standard output, e.g. to route it into a log. Called on any VM thread.
    std::function<void(std::string_view)> vmOutput;
};

// The process-wide Java VM. JNI allows one VM per process and cannot create a second after
// the first is gone, so the VM is started (desktop) or handed in (Android) once and then
// lives until the process ends.
class Jvm {
public:
    // Desktop: creates the VM with these options. Throws std::logic_error if a VM is already
    // running, std::runtime_error if it cannot be created.
    static void Start(const JvmOptions& options = {});

    // Android: uses the VM the app was given (JNI_OnLoad). `classLoader` is the app's class
    // loader: threads attached from native code only see system classes through FindClass.
    static void Attach(JavaVM* vm, jobject classLoader = nullptr);

    static bool IsRunning() noexcept;
    static JavaVM* Vm();

    // The calling thread's JNI environment, attaching the thread first if needed. A thread
    // attached here is detached automatically when it ends. Throws if there is no VM.
    static JNIEnv* Env();
    // As Env(), but null instead of throwing (for destructors).
    static JNIEnv* TryEnv() noexcept;

    // Loads a class by its JNI name ("games/qavo/sdk/QavoSDK"). Throws JavaBindingError.
    static LocalRef<jclass> FindClass(JNIEnv* env, const std::string& name);

    // The class path Start() would use for these options, joined with ':'.
    static std::string ResolveClassPath(const JvmOptions& options);
    // The project's jars next to the running executable, sorted by name.
    static std::vector<std::string> DefaultClassPath();
};

}  // namespace Platform::Java
