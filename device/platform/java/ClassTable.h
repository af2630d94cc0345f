#pragma once

// Class tables: each Java class the code uses is described once, as a list of its members
// with their JNI signatures, next to the C++ names the code calls them by:
//
//   #define QAVO_SDK_METHODS(X) (continued with a backslash at the end of each line)
//       X(Construct, "<init>", "(Landroid/app/Activity;Lgames/qavo/sdk/QavoSDKParameterData;)V", Instance)
//       X(Login, "login", "(Lgames/qavo/sdk/LoginCallback;)V", Instance)
//   #define QAVO_SDK_FIELDS(X)
//   QAVO_JAVA_CLASS(QavoSdkClass, "games/qavo/sdk/QavoSDK", QAVO_SDK_METHODS, QAVO_SDK_FIELDS)
//
//   LocalRef<jobject> sdk = QavoSdkClass::New(QavoSdkClass::Method::Construct, activity, params);
//   QavoSdkClass::Call(sdk, QavoSdkClass::Method::Login, callback);
//
// The class and all its members are resolved on first use and cached. Every call checks the
// C++ arguments and result type against the signature and throws JavaBindingError on a
// mismatch; a Java exception thrown by the call surfaces as JavaException.

#include "platform/java/ClassBinding.h"
#include "platform/java/JavaCall.h"
#include "platform/java/Jvm.h"
#include "platform/java/LocalFrame.h"
#include "platform/java/LocalRef.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace Platform::Java {

template <typename Table>
class ClassTable {
public:
    static jclass Class() { return Table::Binding().Class(Jvm::Env()); }
    // Whether `object` is not null and an instance of this class (or a subclass).
    static bool IsInstance(jobject object) {
        return object != nullptr && Jvm::Env()->IsInstanceOf(object, Class()) == JNI_TRUE;
    }

    // Constructs an object with a constructor row ("<init>").
    template <typename E, typename... Args>
    static LocalRef<jobject> New(E constructor, const Args&... args) {
        JNIEnv* env = Jvm::Env();
        ClassBinding& binding = Table::Binding();
        const ResolvedMethod& method = binding.Method(env, Index<typename Table::Method>(constructor));
        if (!method.constructor) {
            Detail::ThrowKindMismatch(method.description, "as a constructor");
        }
        auto converted = Detail::ConvertArguments(env, method, args...);
        // The VM makes the object's reference before the constructor runs and does not hand it
        // back when the constructor throws: only a frame around the call frees it then.
        LocalFrame frame(env, 1);
        jobject object = frame.PopWith(env->NewObjectA(binding.Class(env), method.id, converted.values.data()));
        return Detail::FromReference<LocalRef<jobject>>(env, object);
    }

    // Calls an instance method on `target` (a jobject, LocalRef or GlobalRef).
    template <typename R = void, typename T, typename E, typename... Args>
    static R Call(const T& target, E which, const Args&... args) {
        JNIEnv* env = Jvm::Env();
        ClassBinding& binding = Table::Binding();
        const ResolvedMethod& method = binding.Method(env, Index<typename Table::Method>(which));
        if (method.kind != MemberKind::Instance || method.constructor) {
            Detail::ThrowKindMismatch(method.description, "as an instance method");
        }
        const jobject object = Detail::RawObject(target);
        if (object == nullptr) {
            Detail::ThrowNullTarget(method.description);
        }
        auto converted = Detail::ConvertArguments(env, method, args...);
        return Detail::Invoke<R>(env, binding.Class(env), object, method, converted.values.data());
    }

    template <typename R = void, typename E, typename... Args>
    static R CallStatic(E which, const Args&... args) {
        JNIEnv* env = Jvm::Env();
        ClassBinding& binding = Table::Binding();
        const ResolvedMethod& method = binding.Method(env, Index<typename Table::Method>(which));
        if (method.kind != MemberKind::Static) {
            Detail::ThrowKindMismatch(method.description, "as a static method");
        }
        auto converted = Detail::ConvertArguments(env, method, args...);
        return Detail::Invoke<R>(env, binding.Class(env), nullptr, method, converted.values.data());
    }

    template <typename R, typename T, typename E>
    static R Get(const T& target, E which) {
        JNIEnv* env = Jvm::Env();
        const ResolvedField& field = InstanceField(env, which);
        const jobject object = Detail::RawObject(target);
        if (object == nullptr) {
            Detail::ThrowNullTarget(field.description);
        }
        return Detail::ReadField<R>(env, nullptr, object, field);
    }

    template <typename T, typename E, typename V>
    static void Set(const T& target, E which, const V& value) {
        JNIEnv* env = Jvm::Env();
        const ResolvedField& field = InstanceField(env, which);
        const jobject object = Detail::RawObject(target);
        if (object == nullptr) {
            Detail::ThrowNullTarget(field.description);
        }
        Detail::WriteField(env, nullptr, object, field, Detail::Normalize(value));
    }

    template <typename R, typename E>
    static R GetStatic(E which) {
        JNIEnv* env = Jvm::Env();
        const ResolvedField& field = StaticField(env, which);
        return Detail::ReadField<R>(env, Table::Binding().Class(env), nullptr, field);
    }

    template <typename E, typename V>
    static void SetStatic(E which, const V& value) {
        JNIEnv* env = Jvm::Env();
        const ResolvedField& field = StaticField(env, which);
        Detail::WriteField(env, Table::Binding().Class(env), nullptr, field, Detail::Normalize(value));
    }

private:
    template <typename Expected, typename E>
    static std::size_t Index(E which) {
        static_assert(std::is_same_v<E, Expected>, "use a member of this class table");
        return static_cast<std::size_t>(which);
    }

    template <typename E>
    static const ResolvedField& InstanceField(JNIEnv* env, E which) {
        const ResolvedField& field = Table::Binding().Field(env, Index<typename Table::Field>(which));
        if (field.kind != MemberKind::Instance) {
            Detail::ThrowKindMismatch(field.description, "as an instance field");
        }
        return field;
    }

    template <typename E>
    static const ResolvedField& StaticField(JNIEnv* env, E which) {
        const ResolvedField& field = Table::Binding().Field(env, Index<typename Table::Field>(which));
        if (field.kind != MemberKind::Static) {
            Detail::ThrowKindMismatch(field.description, "as a static field");
        }
        return field;
    }
};

}  // namespace Platform::Java

#define QAVO_JAVA_MEMBER_ENUM(cppName, javaName, signature, kind) cppName,
#define QAVO_JAVA_MEMBER_COUNT(cppName, javaName, signature, kind) +1
#define QAVO_JAVA_MEMBER_SPEC(cppName, javaName, signature, kind) \
    ::Platform::Java::MemberSpec{#cppName, javaName, signature, ::Platform::Java::MemberKind::kind},

// For a class table without methods or without fields.
#define QAVO_JAVA_NO_MEMBERS(X)

// Declares `Name`, the class table of the Java class `javaClassName` (JNI form, with '/'):
// Name::Method and Name::Field enumerate the rows, Name::New/Call/CallStatic/Get/Set/
// GetStatic/SetStatic use them. The binding is never destroyed: Java threads may still call
// in while the process exits.
#define QAVO_JAVA_CLASS(Name, javaClassName, METHODS, FIELDS)                                                          \
    struct Name : ::Platform::Java::ClassTable<Name> {                                                                 \
        enum class Method : std::size_t { METHODS(QAVO_JAVA_MEMBER_ENUM) };                                            \
        enum class Field : std::size_t { FIELDS(QAVO_JAVA_MEMBER_ENUM) };                                              \
        static ::Platform::Java::ClassBinding& Binding() {                                                             \
            static constexpr std::array<::Platform::Java::MemberSpec, 0 METHODS(QAVO_JAVA_MEMBER_COUNT)> METHOD_SPECS{ \
                {METHODS(QAVO_JAVA_MEMBER_SPEC)}};                                                                     \
            static constexpr std::array<::Platform::Java::MemberSpec, 0 FIELDS(QAVO_JAVA_MEMBER_COUNT)> FIELD_SPECS{   \
                {FIELDS(QAVO_JAVA_MEMBER_SPEC)}};                                                                      \
            static auto* binding = new ::Platform::Java::ClassBinding(javaClassName, METHOD_SPECS, FIELD_SPECS);       \
            return *binding;                                                                                           \
        }                                                                                                              \
    }
