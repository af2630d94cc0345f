#pragma once

// The typed machinery under ClassTable: C++ values to jvalue by the Java signature, and JNI
// results back to C++ types. Mismatches throw JavaBindingError instead of reaching the VM,
// where a wrong type is undefined behaviour.

#include "platform/java/ClassBinding.h"
#include "platform/java/GlobalRef.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaString.h"
#include "platform/java/LocalRef.h"

#include <jni.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Platform::Java::Detail {

template <typename T>
struct IsLocalRef : std::false_type {};
template <typename T>
struct IsLocalRef<LocalRef<T>> : std::true_type {};

template <typename T>
inline constexpr bool IS_OBJECT = std::is_same_v<T, std::nullptr_t> || IsLocalRef<T>::value ||
                                  std::is_same_v<T, GlobalRef> ||
                                  (std::is_pointer_v<T> && std::is_convertible_v<T, jobject>);

template <typename T>
inline constexpr bool IS_TEXT =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*> ||
    std::is_same_v<T, char*> || std::is_same_v<T, std::optional<std::string>>;

template <typename T>
inline constexpr bool UNSUPPORTED = false;

template <typename T>
jobject RawObject(const T& value) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return nullptr;
    } else if constexpr (IsLocalRef<T>::value || std::is_same_v<T, GlobalRef>) {
        return value.Get();
    } else {
        static_assert(IS_OBJECT<T>, "not a Java object reference");
        return value;
    }
}

[[noreturn]] void ThrowArgumentMismatch(const std::string& where, std::size_t index, std::string_view cppType,
                                        const std::string& descriptor);
[[noreturn]] void ThrowArgumentCount(const std::string& where, std::size_t expected, std::size_t given);
[[noreturn]] void ThrowResultMismatch(const std::string& where, std::string_view cppType,
                                      const std::string& descriptor);
[[noreturn]] void ThrowKindMismatch(const std::string& where, std::string_view use);
[[noreturn]] void ThrowNullTarget(const std::string& where);
bool AcceptsText(const std::string& descriptor);
bool IsReference(const std::string& descriptor);

template <typename A>
LocalRef<jobject> TextArgument(JNIEnv* env, const A& text) {
    if constexpr (std::is_same_v<A, std::optional<std::string>>) {
        return text ? LocalRef<jobject>(ToJavaString(env, *text)) : LocalRef<jobject>();
    } else if constexpr (std::is_pointer_v<A>) {
        return text != nullptr ? LocalRef<jobject>(ToJavaString(env, text)) : LocalRef<jobject>();
    } else {
        return LocalRef<jobject>(ToJavaString(env, text));
    }
}

// Converts one C++ value to the Java type `descriptor`. Primitive conversions follow Java's
// lossless widenings (int to long, float or double; float to double); texts become new Java
// strings, kept alive in `keep` until the call is over.
template <typename A>
void ConvertArgument(JNIEnv* env, const A& arg, const std::string& descriptor, const std::string& where,
                     std::size_t index, jvalue& value, LocalRef<jobject>& keep) {
    const char type = descriptor[0];
    if constexpr (std::is_same_v<A, bool>) {
        if (type == 'Z') {
            value.z = arg ? JNI_TRUE : JNI_FALSE;
            return;
        }
        ThrowArgumentMismatch(where, index, "bool", descriptor);
    } else if constexpr (std::is_same_v<A, char16_t>) {
        if (type == 'C') {
            value.c = static_cast<jchar>(arg);
            return;
        }
        ThrowArgumentMismatch(where, index, "char16_t", descriptor);
    } else if constexpr (std::is_integral_v<A> && std::is_signed_v<A> && sizeof(A) == 1) {
        if (type == 'B') {
            value.b = static_cast<jbyte>(arg);
            return;
        }
        ThrowArgumentMismatch(where, index, "int8_t", descriptor);
    } else if constexpr (std::is_integral_v<A> && std::is_signed_v<A> && sizeof(A) == 2) {
        if (type == 'S') {
            value.s = static_cast<jshort>(arg);
            return;
        }
        ThrowArgumentMismatch(where, index, "int16_t", descriptor);
    } else if constexpr (std::is_integral_v<A> && std::is_signed_v<A> && sizeof(A) == 4) {
        switch (type) {
        case 'I':
            value.i = static_cast<jint>(arg);
            return;
        case 'J':
            value.j = static_cast<jlong>(arg);
            return;
        case 'F':
            value.f = static_cast<jfloat>(arg);
            return;
        case 'D':
            value.d = static_cast<jdouble>(arg);
            return;
        default:
            ThrowArgumentMismatch(where, index, "int32_t", descriptor);
        }
    } else if constexpr (std::is_integral_v<A> && std::is_signed_v<A> && sizeof(A) == 8) {
        if (type == 'J') {
            value.j = static_cast<jlong>(arg);
            return;
        }
        ThrowArgumentMismatch(where, index, "int64_t", descriptor);
    } else if constexpr (std::is_same_v<A, float>) {
        if (type == 'F' || type == 'D') {
            type == 'F' ? void(value.f = arg) : void(value.d = arg);
            return;
        }
        ThrowArgumentMismatch(where, index, "float", descriptor);
    } else if constexpr (std::is_same_v<A, double>) {
        if (type == 'D') {
            value.d = arg;
            return;
        }
        ThrowArgumentMismatch(where, index, "double", descriptor);
    } else if constexpr (IS_TEXT<A>) {
        if (AcceptsText(descriptor)) {
            keep = TextArgument(env, arg);
            value.l = keep.Get();
            return;
        }
        ThrowArgumentMismatch(where, index, "text", descriptor);
    } else if constexpr (IS_OBJECT<A>) {
        if (IsReference(descriptor)) {
            value.l = RawObject(arg);
            return;
        }
        ThrowArgumentMismatch(where, index, "Java object", descriptor);
    } else {
        static_assert(UNSUPPORTED<A>, "no Java type for this C++ argument type");
    }
}

// Character arrays (string literals) are passed on as pointers; everything else as it is.
template <typename A>
decltype(auto) Normalize(const A& arg) {
    if constexpr (std::is_array_v<A>) {
        return static_cast<const std::remove_extent_t<A>*>(arg);
    } else {
        return (arg);
    }
}

// The converted arguments of one call.
template <std::size_t N>
struct Arguments {
    std::array<jvalue, N == 0 ? 1 : N> values{};
    std::array<LocalRef<jobject>, N == 0 ? 1 : N> keep;
};

template <typename... Args>
Arguments<sizeof...(Args)> ConvertArguments([[maybe_unused]] JNIEnv* env, const ResolvedMethod& method,
                                            const Args&... args) {
    if (method.parameters.size() != sizeof...(Args)) {
        ThrowArgumentCount(method.description, method.parameters.size(), sizeof...(Args));
    }
    Arguments<sizeof...(Args)> converted;
    std::size_t index = 0;
    ((ConvertArgument(env, Normalize(args), method.parameters[index], method.description, index,
                      converted.values[index], converted.keep[index]),
      ++index),
     ...);
    return converted;
}

// The JNI functions of one primitive type.
template <typename J>
struct Primitive;

#define QAVO_JNI_PRIMITIVE(JType, Name, Code)                                                                   \
    template <>                                                                                                 \
    struct Primitive<JType> {                                                                                   \
        static constexpr char TYPE = Code;                                                                      \
        static JType Call(JNIEnv* e, jobject o, jmethodID m, const jvalue* a) {                                 \
            return e->Call##Name##MethodA(o, m, a);                                                             \
        }                                                                                                       \
        static JType CallStatic(JNIEnv* e, jclass c, jmethodID m, const jvalue* a) {                            \
            return e->CallStatic##Name##MethodA(c, m, a);                                                       \
        }                                                                                                       \
        static JType Get(JNIEnv* e, jobject o, jfieldID f) { return e->Get##Name##Field(o, f); }                \
        static JType GetStatic(JNIEnv* e, jclass c, jfieldID f) { return e->GetStatic##Name##Field(c, f); }     \
        static void Set(JNIEnv* e, jobject o, jfieldID f, JType v) { e->Set##Name##Field(o, f, v); }            \
        static void SetStatic(JNIEnv* e, jclass c, jfieldID f, JType v) { e->SetStatic##Name##Field(c, f, v); } \
    };
QAVO_JNI_PRIMITIVE(jboolean, Boolean, 'Z')
QAVO_JNI_PRIMITIVE(jbyte, Byte, 'B')
QAVO_JNI_PRIMITIVE(jchar, Char, 'C')
QAVO_JNI_PRIMITIVE(jshort, Short, 'S')
QAVO_JNI_PRIMITIVE(jint, Int, 'I')
QAVO_JNI_PRIMITIVE(jlong, Long, 'J')
QAVO_JNI_PRIMITIVE(jfloat, Float, 'F')
QAVO_JNI_PRIMITIVE(jdouble, Double, 'D')
#undef QAVO_JNI_PRIMITIVE

// The JNI primitive type behind a C++ result type, void when it is not a primitive.
template <typename R>
struct JniTypeOf {
    using Type = void;
};
template <>
struct JniTypeOf<bool> {
    using Type = jboolean;
};
template <>
struct JniTypeOf<std::int8_t> {
    using Type = jbyte;
};
template <>
struct JniTypeOf<char16_t> {
    using Type = jchar;
};
template <>
struct JniTypeOf<std::int16_t> {
    using Type = jshort;
};
template <>
struct JniTypeOf<std::int32_t> {
    using Type = jint;
};
template <>
struct JniTypeOf<std::int64_t> {
    using Type = jlong;
};
template <>
struct JniTypeOf<float> {
    using Type = jfloat;
};
template <>
struct JniTypeOf<double> {
    using Type = jdouble;
};

template <typename R>
constexpr std::string_view CppTypeName() {
    if constexpr (std::is_same_v<R, bool>)
        return "bool";
    else if constexpr (std::is_same_v<R, std::int8_t>)
        return "int8_t";
    else if constexpr (std::is_same_v<R, char16_t>)
        return "char16_t";
    else if constexpr (std::is_same_v<R, std::int16_t>)
        return "int16_t";
    else if constexpr (std::is_same_v<R, std::int32_t>)
        return "int32_t";
    else if constexpr (std::is_same_v<R, std::int64_t>)
        return "int64_t";
    else if constexpr (std::is_same_v<R, float>)
        return "float";
    else if constexpr (std::is_same_v<R, double>)
        return "double";
    else if constexpr (std::is_same_v<R, LocalRef<jobject>>)
        return "LocalRef<jobject>";
    else if constexpr (std::is_same_v<R, std::optional<std::string>>)
        return "std::optional<std::string>";
    else
        return "void";
}

// A primitive JNI value as the C++ result type.
template <typename R, typename J>
R FromPrimitive(J value) {
    if constexpr (std::is_same_v<R, bool>) {
        return value == JNI_TRUE;
    } else {
        return static_cast<R>(value);
    }
}

// Wraps a fresh local reference returned by JNI as the C++ result type `R`, after checking
// for a pending Java exception.
template <typename R>
R FromReference(JNIEnv* env, jobject ref) {
    LocalRef<jobject> owned(env, ref);
    JavaException::ThrowIfPending(env);
    if constexpr (std::is_same_v<R, LocalRef<jobject>>) {
        return owned;
    } else if constexpr (std::is_same_v<R, std::optional<std::string>>) {
        return FromJavaString(env, static_cast<jstring>(owned.Get()));
    } else {
        static_assert(std::is_void_v<R>);
    }
}

template <typename R>
void CheckResultType(const std::string& where, const std::string& descriptor) {
    using J = typename JniTypeOf<R>::Type;
    bool matches = true;
    if constexpr (!std::is_void_v<J>) {
        matches = descriptor.size() == 1 && descriptor[0] == Primitive<J>::TYPE;
    } else if constexpr (std::is_same_v<R, LocalRef<jobject>>) {
        matches = IsReference(descriptor);
    } else if constexpr (std::is_same_v<R, std::optional<std::string>>) {
        matches = descriptor == "Ljava/lang/String;";
    } else {
        static_assert(std::is_void_v<R>,
                      "unsupported result type: use void, bool, int8_t, char16_t, int16_t, "
                      "int32_t, int64_t, float, double, LocalRef<jobject> or "
                      "std::optional<std::string>");
    }
    if (!matches) {
        ThrowResultMismatch(where, CppTypeName<R>(), descriptor);
    }
}

// Calls a resolved method (static when `target` is null and the method is static) and returns
// its result as `R`; R = void discards any result.
template <typename R>
R Invoke(JNIEnv* env, jclass cls, jobject target, const ResolvedMethod& method, const jvalue* args) {
    const bool isStatic = method.kind == MemberKind::Static;
    if constexpr (std::is_void_v<R>) {
        const char type = method.result[0];
        auto discard = [&]<typename J>(J*) {
            isStatic ? void(Primitive<J>::CallStatic(env, cls, method.id, args))
                     : void(Primitive<J>::Call(env, target, method.id, args));
        };
        switch (type) {
        case 'V':
            isStatic ? env->CallStaticVoidMethodA(cls, method.id, args) : env->CallVoidMethodA(target, method.id, args);
            break;
        case 'Z':
            discard(static_cast<jboolean*>(nullptr));
            break;
        case 'B':
            discard(static_cast<jbyte*>(nullptr));
            break;
        case 'C':
            discard(static_cast<jchar*>(nullptr));
            break;
        case 'S':
            discard(static_cast<jshort*>(nullptr));
            break;
        case 'I':
            discard(static_cast<jint*>(nullptr));
            break;
        case 'J':
            discard(static_cast<jlong*>(nullptr));
            break;
        case 'F':
            discard(static_cast<jfloat*>(nullptr));
            break;
        case 'D':
            discard(static_cast<jdouble*>(nullptr));
            break;
        default:
            FromReference<LocalRef<jobject>>(env, isStatic ? env->CallStaticObjectMethodA(cls, method.id, args)
                                                           : env->CallObjectMethodA(target, method.id, args));
            return;
        }
        JavaException::ThrowIfPending(env);
    } else {
        CheckResultType<R>(method.description, method.result);
        using J = typename JniTypeOf<R>::Type;
        if constexpr (!std::is_void_v<J>) {
            const J value = isStatic ? Primitive<J>::CallStatic(env, cls, method.id, args)
                                     : Primitive<J>::Call(env, target, method.id, args);
            JavaException::ThrowIfPending(env);
            return FromPrimitive<R>(value);
        } else {
            return FromReference<R>(env, isStatic ? env->CallStaticObjectMethodA(cls, method.id, args)
                                                  : env->CallObjectMethodA(target, method.id, args));
        }
    }
}

template <typename R>
R ReadField(JNIEnv* env, jclass cls, jobject target, const ResolvedField& field) {
    CheckResultType<R>(field.description, field.type);
    const bool isStatic = field.kind == MemberKind::Static;
    using J = typename JniTypeOf<R>::Type;
    if constexpr (!std::is_void_v<J>) {
        const J value =
            isStatic ? Primitive<J>::GetStatic(env, cls, field.id) : Primitive<J>::Get(env, target, field.id);
        JavaException::ThrowIfPending(env);
        return FromPrimitive<R>(value);
    } else {
        static_assert(!std::is_void_v<R>, "a field read needs a result type");
        return FromReference<R>(
            env, isStatic ? env->GetStaticObjectField(cls, field.id) : env->GetObjectField(target, field.id));
    }
}

template <typename V>
void WriteField(JNIEnv* env, jclass cls, jobject target, const ResolvedField& field, const V& value) {
    jvalue converted{};
    LocalRef<jobject> keep;
    ConvertArgument(env, value, field.type, field.description, 0, converted, keep);
    const bool isStatic = field.kind == MemberKind::Static;
    auto write = [&]<typename J>(J jvalue::*member) {
        isStatic ? Primitive<J>::SetStatic(env, cls, field.id, converted.*member)
                 : Primitive<J>::Set(env, target, field.id, converted.*member);
    };
    switch (field.type[0]) {
    case 'Z':
        write(&jvalue::z);
        break;
    case 'B':
        write(&jvalue::b);
        break;
    case 'C':
        write(&jvalue::c);
        break;
    case 'S':
        write(&jvalue::s);
        break;
    case 'I':
        write(&jvalue::i);
        break;
    case 'J':
        write(&jvalue::j);
        break;
    case 'F':
        write(&jvalue::f);
        break;
    case 'D':
        write(&jvalue::d);
        break;
    default:
        isStatic ? env->SetStaticObjectField(cls, field.id, converted.l)
                 : env->SetObjectField(target, field.id, converted.l);
        break;
    }
    JavaException::ThrowIfPending(env);
}

}  // namespace Platform::Java::Detail
