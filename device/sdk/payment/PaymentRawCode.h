#pragma once

namespace Qavo::Sdk::Veyl::Payment {

// The platform's answer codes for a payment creation. Unlike the validation codes, 0 is a
// failure here and 1 the only success.
enum class PaymentRawCode : int {
    EXCEPTION = -99,
    MERCHANT_OR_SERVICE_ID_ERROR = -2,
    PAYMENT_HANDLER_RESPONSE_ERROR = -1,
    CREATION_ERROR = 0,
    SUCCESS = 1,
};

}  // namespace Qavo::Sdk::Veyl::Payment
