#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace Engine {

// An error that remembers where it was raised, so that a log can show the failure's full
// description (kind, message and trace) as game engines do.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);

    // One line per frame, "  at <function> (<file>:<line>)", innermost first. The frames are
    // recorded when the error is raised and named only when the trace is first read, so
    // raising stays cheap.
    const std::string& StackTrace() const;

private:
    struct Trace;
    std::shared_ptr<Trace> m_trace;  // shared by copies, which the runtime makes when it rethrows
};

// A caller passed a value that the operation cannot accept.
class ArgumentException : public Exception {
public:
    using Exception::Exception;
};

// The operation is not valid in the object's current state.
class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
};

// The message of a failure; "" for an absent one.
std::string ExceptionMessage(const std::exception_ptr& error);
// The message of the failure being handled, in a catch block.
std::string CurrentExceptionMessage();

// The kind of a failure, demangled ("Engine::ArgumentException", "std::invalid_argument").
std::string ExceptionTypeName(const std::exception_ptr& error);

// The stack trace recorded when the failure was raised; empty when none was recorded.
std::string ExceptionStackTrace(const std::exception_ptr& error);

// The failure's full description: "<kind>: <message>", followed by its trace when one was
// recorded.
std::string DescribeException(const std::exception_ptr& error);

// Runs `action`, writing any failure to the error log instead of letting it escape. This is
// the boundary around every behaviour event, routine and UI action.
template <class F>
void RunGuarded(F&& action) noexcept;

void LogFailure(const std::exception_ptr& error) noexcept;

template <class F>
void RunGuarded(F&& action) noexcept {
    try {
        action();
    } catch (...) {
        LogFailure(std::current_exception());
    }
}

}  // namespace Engine
