#pragma once

namespace Qavo::Sdk::Veyl::Auth {

// The platform's answer codes for a token validation. The SDK writes EXCEPTION into the
// bodies of failure responses it builds itself.
enum class ValidateCode : int {
    SUCCESS = 0,
    PRODUCTION_SUCCESS = 200,
    MERCHANT_OR_SERVICE_ID_ERROR = -1,
    EXCEPTION = -99,
};

}  // namespace Qavo::Sdk::Veyl::Auth
