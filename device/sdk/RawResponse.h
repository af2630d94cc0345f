#pragma once

#include "sdk/Text.h"

#include <exception>

namespace Qavo::Sdk::Veyl {

// The outcome of one HTTP exchange, whoever made it (the SDK itself, the platform's Android SDK
// or a browser build). Immutable; shared as std::shared_ptr<const RawResponse>.
class RawResponse {
public:
    // An empty or absent exception text means the exchange succeeded.
    RawResponse(int statusCode, Text data, const Text& exception) noexcept;

    int StatusCode() const { return m_statusCode; }
    const Text& Data() const { return m_data; }
    const std::exception_ptr& Exception() const { return m_exception; }

private:
    int m_statusCode;
    Text m_data;
    std::exception_ptr m_exception;
};

}  // namespace Qavo::Sdk::Veyl
