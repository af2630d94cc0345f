#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Sandbox {

// How the sandbox says that something failed. Everything that can fail while it runs (a
// request body or member it reads, a state change it refuses, an event reported to the
// inspector, a callback URL, a control call from the embedding code) returns a Result: the
// value, or what was wrong, as the text that goes into the answer. `std::optional` means only
// "there is none" (a lookup that found nothing), never a failure. Exceptions are left for what
// cannot return a Result and is the caller's own mistake: options a constructor refuses, a
// fault whose values the command line or the embedding code got wrong.
template <typename T, typename Error = std::string>
class [[nodiscard]] Result {
public:
    static Result Ok(T value) { return Result(std::move(value), Error()); }
    static Result Fail(Error error) { return Result(std::nullopt, std::move(error)); }

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }
    const T& operator*() const { return *m_value; }
    T& operator*() { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }
    const Error& Problem() const { return m_error; }

    // A value equal to `value`; a failure equals no value.
    bool operator==(const T& value) const { return m_value.has_value() && *m_value == value; }

private:
    Result(std::optional<T> value, Error error) : m_value(std::move(value)), m_error(std::move(error)) {}

    std::optional<T> m_value;
    Error m_error;
};

}  // namespace Sandbox
