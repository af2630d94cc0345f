#pragma once

#include "sdk/RawResponse.h"
#include "sdk/Text.h"

#include <exception>
#include <memory>

namespace Qavo::Sdk::Veyl::Auth {

// Who the validated token belongs to. Immutable; shared as std::shared_ptr<const ValidateResult>.
// Nothing escapes either constructor: a bad answer ends up in Exception().
class ValidateResult {
public:
    // From values: both must be non-empty, else the result fails and keeps neither; the failure
    // keeps `reason`, the platform's own message, when there is one (see ReasonOf).
    ValidateResult(Text userSn, Text userId, const Text& reason = std::nullopt) noexcept;
    // From the platform's raw answer, a ValidateInfo in JSON. Keeps the response.
    explicit ValidateResult(std::shared_ptr<const RawResponse> response) noexcept;

    const Text& UserSn() const { return m_userSn; }
    const Text& UserId() const { return m_userId; }
    const std::exception_ptr& Exception() const { return m_exception; }
    // The response this result was parsed from; absent when built from values.
    const std::shared_ptr<const RawResponse>& Response() const { return m_response; }

private:
    void ReadAnswer(const std::string& body);

    Text m_userSn;
    Text m_userId;
    std::exception_ptr m_exception;
    std::shared_ptr<const RawResponse> m_response;
};

}  // namespace Qavo::Sdk::Veyl::Auth
