/*
 * Turns the rows of a class table into JNI ids and parsed signatures. Class, Method and Field all
 * pass through EnsureResolved, which runs Resolve under a lock until it has succeeded once and
 * afterwards costs one atomic read. Resolve checks each row's text before asking the VM for its
 * id, and stores its results in the members as its last step, so a failed attempt leaves nothing
 * half filled.
 */
#include "platform/java/ClassBinding.h"

#include "platform/java/JavaBindingError.h"
#include "platform/java/Jvm.h"

namespace Platform::Java {

namespace {

// Length of the type descriptor starting at `pos`, or 0 if there is none.
std::size_t DescriptorLength(std::string_view text, std::size_t pos) {
    // Array brackets belong to the element type that follows: for "[[I" at 0, end stops at 2 and
    // the length is 3. Brackets with nothing after them give 0.
    std::size_t end = pos;
    while (end < text.size() && text[end] == '[') {
        ++end;
    }
    if (end >= text.size()) {
        return 0;
    }
    switch (text[end]) {
    case 'Z':
    case 'B':
    case 'C':
    case 'S':
    case 'I':
    case 'J':
    case 'F':
    case 'D':
        return end + 1 - pos;
    case 'L': {
        const std::size_t semicolon = text.find(';', end);
        // The length includes the semicolon: "Ljava/lang/String;" at 0 finds it at 17 and gives
        // 18. A name without an end, or the empty name "L;", gives 0.
        return semicolon == std::string_view::npos || semicolon == end + 1 ? 0 : semicolon + 1 - pos;
    }
    // V lands here too, so void is refused as a parameter, field type or array element;
    // ParseSignature accepts it separately as a result.
    default:
        return 0;
    }
}

// A method needs no separator because its signature starts with a parenthesis; a field gets a
// colon, as in "android/view/View.VISIBLE:I".
std::string Describe(const std::string& className, const MemberSpec& row, const char* separator) {
    return className + "." + row.javaName + separator + row.signature;
}

}  // namespace

// The spans do not copy the rows, so the arrays must outlive the binding; QAVO_JAVA_CLASS makes
// them static for that reason.
ClassBinding::ClassBinding(std::string className, std::span<const MemberSpec> methods,
                           std::span<const MemberSpec> fields)
    : m_className(std::move(className)), m_methodSpecs(methods), m_fieldSpecs(fields) {}

void ClassBinding::ParseSignature(std::string_view signature, std::vector<std::string>& parameters,
                                  std::string& result) {
    parameters.clear();
    if (signature.empty() || signature.front() != '(') {
        throw JavaBindingError("malformed JNI method signature: " + std::string(signature));
    }
    // For "(ILjava/lang/String;[J)V" pos goes 1, 2, 20, 22; the parenthesis at 22 ends the loop
    // and the result starts at 23.
    std::size_t pos = 1;
    while (pos < signature.size() && signature[pos] != ')') {
        const std::size_t length = DescriptorLength(signature, pos);
        if (length == 0) {
            throw JavaBindingError("malformed JNI method signature: " + std::string(signature));
        }
        parameters.emplace_back(signature.substr(pos, length));
        pos += length;
    }
    // The text ran out before a closing parenthesis, as with "(I".
    if (pos >= signature.size()) {
        throw JavaBindingError("malformed JNI method signature: " + std::string(signature));
    }
    ++pos;
    const std::string_view rest = signature.substr(pos);
    // The result must fill the rest, so "()II" fails with length 1 against 2. The empty check
    // matters for "()", where 0 would equal 0.
    if (rest == "V" || (!rest.empty() && DescriptorLength(signature, pos) == rest.size())) {
        result = std::string(rest);
        return;
    }
    throw JavaBindingError("malformed JNI method signature: " + std::string(signature));
}

jclass ClassBinding::Class(JNIEnv* env) {
    EnsureResolved(env);
    return static_cast<jclass>(m_class.Get());
}

const ResolvedMethod& ClassBinding::Method(JNIEnv* env, std::size_t index) {
    EnsureResolved(env);
    // The returned reference stays valid, as the vectors no longer change once resolved; an index
    // outside the table throws std::out_of_range.
    return m_methods.at(index);
}

const ResolvedField& ClassBinding::Field(JNIEnv* env, std::size_t index) {
    EnsureResolved(env);
    return m_fields.at(index);
}

void ClassBinding::EnsureResolved(JNIEnv* env) {
    // This acquire pairs with the release store below: a thread that sees true also sees the
    // finished class and vectors, without taking the lock.
    if (m_resolved.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard lock(m_mutex);
    // Another thread may have resolved the class while this one waited. The mutex already orders
    // the memory, so a relaxed read is enough.
    if (!m_resolved.load(std::memory_order_relaxed)) {
        Resolve(env);
        m_resolved.store(true, std::memory_order_release);
    }
}

void ClassBinding::Resolve(JNIEnv* env) {
    LocalRef<jclass> cls = Jvm::FindClass(env, m_className);

    std::vector<ResolvedMethod> methods;
    methods.reserve(m_methodSpecs.size());
    for (const MemberSpec& row : m_methodSpecs) {
        ResolvedMethod method;
        method.kind = row.kind;
        method.constructor = std::string_view(row.javaName) == "<init>";
        method.description = Describe(m_className, row, "");
        ParseSignature(row.signature, method.parameters, method.result);
        // New creates objects through the constructor flag, so a row that contradicts it is
        // refused before the VM is asked.
        if (method.constructor && (row.kind != MemberKind::Instance || method.result != "V")) {
            throw JavaBindingError("a constructor is an instance method returning V: " + method.description);
        }
        // JNI looks up static and instance members separately, so a row with the wrong kind is
        // reported as not found.
        method.id = row.kind == MemberKind::Static ? env->GetStaticMethodID(cls.Get(), row.javaName, row.signature)
                                                    : env->GetMethodID(cls.Get(), row.javaName, row.signature);
        if (method.id == nullptr || env->ExceptionCheck()) {
            // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
            // until it is cleared; the C++ exception carries the error on.
            env->ExceptionClear();
            throw JavaBindingError(std::string("Java ") + (row.kind == MemberKind::Static ? "static " : "") +
                                   "method not found: " + method.description);
        }
        methods.push_back(std::move(method));
    }

    std::vector<ResolvedField> fields;
    fields.reserve(m_fieldSpecs.size());
    for (const MemberSpec& row : m_fieldSpecs) {
        ResolvedField field;
        field.kind = row.kind;
        field.type = row.signature;
        field.description = Describe(m_className, row, ":");
        // The descriptor must cover the whole text, so "II" is refused, and so is "V".
        if (field.type.empty() || DescriptorLength(field.type, 0) != field.type.size()) {
            throw JavaBindingError("malformed JNI field type: " + field.description);
        }
        field.id = row.kind == MemberKind::Static ? env->GetStaticFieldID(cls.Get(), row.javaName, row.signature)
                                                   : env->GetFieldID(cls.Get(), row.javaName, row.signature);
        if (field.id == nullptr || env->ExceptionCheck()) {
            env->ExceptionClear();
            throw JavaBindingError(std::string("Java ") + (row.kind == MemberKind::Static ? "static " : "") +
                                   "field not found: " + field.description);
        }
        fields.push_back(std::move(field));
    }

    // The local reference ends with this call, so a global one keeps the class loaded and the ids
    // valid.
    m_class = GlobalRef(env, cls.Get());
    m_methods = std::move(methods);
    m_fields = std::move(fields);
}

}  // namespace Platform::Java
