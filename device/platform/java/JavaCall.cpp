#include "platform/java/JavaCall.h"

#include "platform/java/JavaBindingError.h"

namespace Platform::Java::Detail {

void ThrowArgumentMismatch(const std::string& where, std::size_t index, std::string_view cppType,
                           const std::string& descriptor) {
    throw JavaBindingError(where + ": argument " + std::to_string(index + 1) + " is " + std::string(cppType) +
                           ", the Java type is " + descriptor);
}

void ThrowArgumentCount(const std::string& where, std::size_t expected, std::size_t given) {
    throw JavaBindingError(where + ": takes " + std::to_string(expected) + " argument(s), " + std::to_string(given) +
                           " given");
}

void ThrowResultMismatch(const std::string& where, std::string_view cppType, const std::string& descriptor) {
    throw JavaBindingError(where + ": the Java type is " + descriptor + ", cannot be read as " + std::string(cppType));
}

void ThrowKindMismatch(const std::string& where, std::string_view use) {
    throw JavaBindingError(where + ": cannot be used " + std::string(use));
}

void ThrowNullTarget(const std::string& where) {
    throw JavaBindingError(where + ": called on a null object");
}

bool AcceptsText(const std::string& descriptor) {
    return descriptor == "Ljava/lang/String;" || descriptor == "Ljava/lang/Object;" ||
           descriptor == "Ljava/lang/CharSequence;";
}

bool IsReference(const std::string& descriptor) {
    return !descriptor.empty() && (descriptor[0] == 'L' || descriptor[0] == '[');
}

}  // namespace Platform::Java::Detail
