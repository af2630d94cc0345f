#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Sandbox {

// A value read from a request, or what was wrong with it (the text that goes into the answer).
template <typename T, typename Error = std::string>
class Result {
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

private:
    Result(std::optional<T> value, Error error) : m_value(std::move(value)), m_error(std::move(error)) {}

    std::optional<T> m_value;
    Error m_error;
};

}  // namespace Sandbox
