#include "engine/Exception.h"

#include "engine/Log.h"

#if QAVO_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <regex>
#include <typeinfo>
#include <vector>

namespace Engine {
namespace {

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

struct Frame {
    std::string function;
    std::string file;
    int line = 0;
};

#if QAVO_HAVE_LIBBACKTRACE
// Names code addresses from the debugging information of the executable and its libraries,
// so that traces name functions without the executable exporting its symbols.
backtrace_state* Symbolizer() {
    static backtrace_state* state = backtrace_create_state(
        nullptr, 1, [](void*, const char*, int) {}, nullptr);
    return state;
}

// The frames of one code address, innermost first (inlined calls have frames of their own).
std::vector<Frame> Describe(std::uintptr_t pc) {
    std::vector<Frame> frames;
    backtrace_state* state = Symbolizer();
    if (!state) {
        return frames;
    }
    backtrace_pcinfo(
        state, pc,
        [](void* data, std::uintptr_t, const char* file, int line, const char* function) -> int {
            if (function) {
                static_cast<std::vector<Frame>*>(data)->push_back({Demangle(function), file ? file : "", line});
            }
            return 0;
        },
        [](void*, const char*, int) {}, &frames);
    if (frames.empty()) {
        // No debugging information: the symbol table still names the function.
        backtrace_syminfo(
            state, pc,
            [](void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
                if (symbol) {
                    static_cast<std::vector<Frame>*>(data)->push_back({Demangle(symbol), "", 0});
                }
            },
            [](void*, const char*, int) {}, &frames);
    }
    return frames;
}
#else
// Without libbacktrace only what the dynamic linker exports has a name.
std::vector<Frame> Describe(std::uintptr_t pc) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(pc), &info) && info.dli_sname) {
        return {Frame{Demangle(info.dli_sname), "", 0}};
    }
    return {};
}
#endif

// A constructor of an exception class: "Engine::ArgumentException::ArgumentException(...)",
// or one inherited as "Engine::ArgumentException::Exception(...)".
bool IsExceptionConstructor(const std::string& function) {
    static const std::regex constructor(R"((^|::)(\w*Exception)::(\2|Exception)\()");
    return std::regex_search(function, constructor);
}

// The frames of recording the trace itself (a sanitizer's interceptor of backtrace among them).
bool IsRecording(const std::string& function) {
    return function.find("CaptureAddresses") != std::string::npos || function == "backtrace" ||
           function.rfind("__interceptor_", 0) == 0 || function.rfind("__sanitizer", 0) == 0;
}

}  // namespace

struct Exception::Trace {
    std::vector<void*> addresses;
    std::once_flag named;
    std::string text;
};

namespace {

[[gnu::noinline]] std::vector<void*> CaptureAddresses() {
    constexpr int MAX_FRAMES = 48;
    void* frames[MAX_FRAMES];
    const int count = backtrace(frames, MAX_FRAMES);
    return std::vector<void*>(frames, frames + std::max(count, 0));
}

std::string Symbolize(const std::vector<void*>& addresses) {
    std::string trace;
    bool raising = true;  // still inside the exception's own constructors
    for (std::size_t index = 0; index < addresses.size(); ++index) {
        void* address = addresses[index];
        // A return address: the call is the instruction before it.
        const auto pc = reinterpret_cast<std::uintptr_t>(address) - 1;
        const auto frames = Describe(pc);
        if (frames.empty()) {
            Dl_info info{};
            const char* module = dladdr(address, &info) && info.dli_fname ? info.dli_fname : "?";
            char text[64];
            std::snprintf(text, sizeof text, "0x%zx", static_cast<std::size_t>(pc));
            if (!raising || index >= 2) {  // the first two may be the recording itself
                trace += std::string("  at ") + text + " (" + module + ")\n";
            }
            continue;
        }
        for (const Frame& frame : frames) {
            if (raising && (IsRecording(frame.function) || IsExceptionConstructor(frame.function))) {
                continue;
            }
            raising = false;
            trace += "  at " + frame.function;
            if (!frame.file.empty()) {
                trace += " (" + frame.file + ":" + std::to_string(frame.line) + ")";
            }
            trace += '\n';
        }
    }
    return trace;
}

}  // namespace

Exception::Exception(const std::string& message) : std::runtime_error(message), m_trace(std::make_shared<Trace>()) {
    m_trace->addresses = CaptureAddresses();
}

const std::string& Exception::StackTrace() const {
    std::call_once(m_trace->named, [&] { m_trace->text = Symbolize(m_trace->addresses); });
    return m_trace->text;
}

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

std::string CurrentExceptionMessage() {
    return ExceptionMessage(std::current_exception());
}

std::string ExceptionTypeName(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (...) {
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
