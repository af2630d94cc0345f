#pragma once

#include <stdexcept>
#include <string>

namespace Platform::Java {

// A Java class, method or field that cannot be found, or a call whose C++ arguments or result
// do not match the Java signature. On a device this is a programming error, reported clearly
// instead of crashing inside the VM.
class JavaBindingError : public std::runtime_error {
public:
    explicit JavaBindingError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Platform::Java
