#include "platform/java/Jvm.h"

#include "platform/java/GlobalRef.h"
#include "platform/java/JavaBindingError.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaString.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace Platform::Java {

namespace {

constexpr jint JNI_VERSION = JNI_VERSION_1_6;  // what Android offers; enough for everything here

std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_startMutex;

// The app's class loader (Android) with its loadClass method; empty on the desktop, where the
// system class loader already sees the class path. Never destroyed: Java threads may still
// look classes up while the process exits.
struct ClassLoaderRef {
    GlobalRef loader;
    jmethodID loadClass = nullptr;
};
ClassLoaderRef& AppClassLoader() {
    static auto* ref = new ClassLoaderRef();
    return *ref;
}

// Detaches a thread that Env() attached, when the thread ends.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local ThreadAttachment t_attachment;

// Where the VM's console output goes when JvmOptions::vmOutput is set; the VM takes a plain
// function, so the target is process-wide (as the VM is).
std::function<void(std::string_view)>& VmOutput() {
    static auto* output = new std::function<void(std::string_view)>();
    return *output;
}

[[maybe_unused]] jint JNICALL VmPrintf(FILE*, const char* format, va_list args) {
    std::array<char, 1024> buffer{};
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (length < 0) {
        return length;
    }
    if (static_cast<std::size_t>(length) < buffer.size()) {
        VmOutput()(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
    } else {
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.pop_back();
        VmOutput()(text);
    }
    return length;
}

std::string JoinClassPath(const std::vector<std::string>& entries) {
    std::string joined;
    for (const auto& entry : entries) {
        if (!joined.empty()) {
            joined += ':';
        }
        joined += entry;
    }
    return joined;
}

std::filesystem::path ExecutableDir() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace

std::vector<std::string> Jvm::DefaultClassPath() {
    std::vector<std::string> jars;
    const auto lib = ExecutableDir() / ".." / "lib";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(lib, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".jar") {
            jars.push_back(entry.path().lexically_normal().string());
        }
    }
    std::sort(jars.begin(), jars.end());
    return jars;
}

std::string Jvm::ResolveClassPath(const JvmOptions& options) {
    if (options.classPath) {
        return JoinClassPath(*options.classPath);
    }
    if (const char* fromEnvironment = std::getenv("QAVO_JAVA_CLASSPATH");
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return JoinClassPath(DefaultClassPath());
}

void Jvm::Start(const JvmOptions& options) {
#if !defined(QAVO_JVM_CAN_START)
    // The Android library runs inside the app's VM and does not link libjvm.
    (void)options;
    throw std::logic_error("this build runs inside the app's Java VM: use Jvm::Attach");
#else
    std::lock_guard lock(g_startMutex);
    if (IsRunning()) {
        throw std::logic_error("a Java VM is already running in this process");
    }
    JavaVM* existing = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) {
        throw std::logic_error("a Java VM was already created in this process");
    }

    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + ResolveClassPath(options));
    for (const auto& [key, value] : options.systemProperties) {
        if (key.empty()) {
            throw std::invalid_argument("Java system property with an empty name");
        }
        texts.push_back("-D" + key + "=" + value);
    }
    texts.insert(texts.end(), options.vmOptions.begin(), options.vmOptions.end());

    std::vector<JavaVMOption> vmOptions(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        vmOptions[i].optionString = texts[i].data();
        vmOptions[i].extraInfo = nullptr;
    }
    std::string hookName = "vfprintf";
    if (options.vmOutput) {
        VmOutput() = options.vmOutput;
        vmOptions.push_back(JavaVMOption{hookName.data(), reinterpret_cast<void*>(&VmPrintf)});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK) {
        throw std::runtime_error("cannot create the Java VM (JNI error " + std::to_string(result) + ")");
    }
    g_vm.store(vm);
#endif
}

void Jvm::Attach(JavaVM* vm, jobject classLoader) {
    if (vm == nullptr) {
        throw std::invalid_argument("Jvm::Attach needs a Java VM");
    }
    std::lock_guard lock(g_startMutex);
    if (IsRunning()) {
        throw std::logic_error("a Java VM is already running in this process");
    }
    g_vm.store(vm);
    if (classLoader != nullptr) {
        JNIEnv* env = Env();
        LocalRef<jclass> loaderClass(env, env->GetObjectClass(classLoader));
        jmethodID loadClass = env->GetMethodID(loaderClass.Get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        JavaException::ThrowIfPending(env);
        AppClassLoader().loader = GlobalRef(env, classLoader);
        AppClassLoader().loadClass = loadClass;
    }
}

bool Jvm::IsRunning() noexcept {
    return g_vm.load() != nullptr;
}

JavaVM* Jvm::Vm() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) {
        throw std::logic_error("no Java VM: call Jvm::Start or Jvm::Attach first");
    }
    return vm;
}

JNIEnv* Jvm::Env() {
    JavaVM* vm = Vm();
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION);
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (state != JNI_EDETACHED) {
        throw std::runtime_error("JNI version not supported by the Java VM");
    }
    // Daemon: an attached native thread must not keep the VM from shutting down. The Java
    // thread takes the native thread's name, so thread dumps tell them apart.
    std::array<char, 32> name{};
    if (pthread_getname_np(pthread_self(), name.data(), name.size()) != 0) {
        name[0] = '\0';
    }
    JavaVMAttachArgs attachArgs{JNI_VERSION, name[0] != '\0' ? name.data() : nullptr, nullptr};
    if (vm->AttachCurrentThreadAsDaemon(&env, &attachArgs) != JNI_OK) {
        throw std::runtime_error("cannot attach this thread to the Java VM");
    }
    t_attachment.vm = vm;
    return static_cast<JNIEnv*>(env);
}

JNIEnv* Jvm::TryEnv() noexcept {
    try {
        return IsRunning() ? Env() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

LocalRef<jclass> Jvm::FindClass(JNIEnv* env, const std::string& name) {
    const ClassLoaderRef& app = AppClassLoader();
    jclass found = nullptr;
    if (app.loader) {
        std::string dotted = name;
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        LocalRef<jstring> javaName = ToJavaString(env, dotted);
        found = static_cast<jclass>(env->CallObjectMethod(app.loader.Get(), app.loadClass, javaName.Get()));
    } else {
        found = env->FindClass(name.c_str());
    }
    if (env->ExceptionCheck() || found == nullptr) {
        env->ExceptionClear();
        throw JavaBindingError("Java class not found: " + name);
    }
    return LocalRef<jclass>(env, found);
}

}  // namespace Platform::Java
