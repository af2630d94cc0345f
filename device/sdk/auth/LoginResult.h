#pragma once

#include "sdk/Text.h"

#include <utility>

#include <exception>

namespace Qavo::Sdk::Veyl::Auth {

// The answer to a login: a token on success, an exception on failure. Immutable; shared as
// std::shared_ptr<const LoginResult>. The two constructors take a Text or an exception_ptr,
// so a bare nullptr is ambiguous on purpose: say which one you mean.
class LoginResult {
public:
    // The failure of a login that the platform answered without a token: nobody signed in.
    static constexpr const char* EMPTY_AUTHENTICATION = "The authentication is empty.";

    // Success with the platform's token, taken as given.
    explicit LoginResult(Text token) noexcept : m_token(std::move(token)) {}
    explicit LoginResult(std::exception_ptr exception) noexcept : m_exception(std::move(exception)) {}

    const Text& Token() const { return m_token; }
    const std::exception_ptr& Exception() const { return m_exception; }

private:
    Text m_token;
    std::exception_ptr m_exception;
};

}  // namespace Qavo::Sdk::Veyl::Auth
