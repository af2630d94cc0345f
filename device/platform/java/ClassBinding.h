#pragma once

#include "platform/java/GlobalRef.h"

#include <jni.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Java {

enum class MemberKind { Instance, Static };

// One row of a class table: the C++ name, the Java name ("<init>" for a constructor), the
// JNI signature or field type, and whether the member is static.
struct MemberSpec {
    const char* cppName;
    const char* javaName;
    const char* signature;
    MemberKind kind;
};

struct ResolvedMethod {
    jmethodID id = nullptr;
    MemberKind kind = MemberKind::Instance;
    bool constructor = false;
    std::vector<std::string> parameters;  // one JNI type descriptor per parameter
    std::string result;                   // JNI type descriptor, "V" for void
    std::string description;              // "engine/Player.<init>()V", for error messages
};

struct ResolvedField {
    jfieldID id = nullptr;
    MemberKind kind = MemberKind::Instance;
    std::string type;  // JNI type descriptor
    std::string description;
};

// A Java class and the members a class table lists, resolved together on first use and then
// cached for the life of the process (jmethodID/jfieldID stay valid while the class is loaded,
// and the binding holds the class). Thread-safe. A missing class or member, or a malformed
// signature, throws JavaBindingError naming it; the next use tries again.
class ClassBinding {
public:
    ClassBinding(std::string className, std::span<const MemberSpec> methods, std::span<const MemberSpec> fields);

    ClassBinding(const ClassBinding&) = delete;
    ClassBinding& operator=(const ClassBinding&) = delete;

    const std::string& ClassName() const noexcept { return m_className; }
    jclass Class(JNIEnv* env);
    const ResolvedMethod& Method(JNIEnv* env, std::size_t index);
    const ResolvedField& Field(JNIEnv* env, std::size_t index);

    // Splits "(ILjava/lang/String;[J)V" into parameter descriptors and the result descriptor.
    static void ParseSignature(std::string_view signature, std::vector<std::string>& parameters, std::string& result);

private:
    void EnsureResolved(JNIEnv* env);
    void Resolve(JNIEnv* env);

    std::string m_className;
    std::span<const MemberSpec> m_methodSpecs;
    std::span<const MemberSpec> m_fieldSpecs;
    std::mutex m_mutex;
    std::atomic<bool> m_resolved{false};
    GlobalRef m_class;
    std::vector<ResolvedMethod> m_methods;
    std::vector<ResolvedField> m_fields;
};

}  // namespace Platform::Java
