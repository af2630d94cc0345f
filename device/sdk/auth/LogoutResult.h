#pragma once

#include <exception>
#include <utility>

namespace Qavo::Sdk::Veyl::Auth {

// The answer to a logout. Immutable; shared as std::shared_ptr<const LogoutResult>.
class LogoutResult {
public:
    LogoutResult() noexcept = default;
    explicit LogoutResult(std::exception_ptr exception) noexcept : m_exception(std::move(exception)) {}

    const std::exception_ptr& Exception() const { return m_exception; }

private:
    std::exception_ptr m_exception;
};

}  // namespace Qavo::Sdk::Veyl::Auth
