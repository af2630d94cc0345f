/*
 * Turns a captured exception into text for the console: its demangled type name, its message and,
 * for the engine's own exceptions, the stack recorded when it was constructed. The readers rethrow
 * the exception_ptr and catch it again, since it gives no direct access to what it holds; a null
 * pointer yields an empty text.
 */
#include "engine/Exception.h"

#include "engine/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Engine {
namespace {

std::string Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free; a name it cannot demangle
    // is returned as it stands.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

std::string CaptureStackTrace() {
    constexpr int kMaxFrames = 32;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // One malloc'd block holds both the array and its strings, so the strings must not be freed
    // separately.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    if (!symbols) {
        return {};
    }
    std::string trace;
    // Skip this function and the constructor.
    for (int i = 2; i < count; ++i) {
        trace += "  at ";
        trace += symbols.get()[i];
        trace += '\n';
    }
    return trace;
}

}  // namespace

Exception::Exception(const std::string& message) : std::runtime_error(message), m_stackTrace(CaptureStackTrace()) {}

std::string ExceptionMessage(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

std::string ExceptionTypeName(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (...) {
        // The type info is there only while the exception is being handled, so it is read inside
        // the catch; this also names thrown values not derived from std::exception.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? Demangle(type->name()) : std::string("unknown");
    }
}

std::string ExceptionStackTrace(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.StackTrace();
    } catch (...) {
        return {};
    }
}

std::string DescribeException(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    std::string text = ExceptionTypeName(error) + ": " + ExceptionMessage(error);
    const std::string trace = ExceptionStackTrace(error);
    if (!trace.empty()) {
        text += '\n';
        text += trace;
        // Each trace line ends in a line break; the last one is dropped.
        if (text.back() == '\n') {
            text.pop_back();
        }
    }
    return text;
}

void LogFailure(const std::exception_ptr& error) noexcept {
    try {
        Log::Error(DescribeException(error));
    } catch (...) {
        // Nothing sensible is left to do when even the console fails.
    }
}

}  // namespace Engine
