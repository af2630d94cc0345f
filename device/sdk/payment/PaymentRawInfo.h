#pragma once

#include "sdk/Text.h"
#include "sdk/payment/PaymentRawData.h"

#include <optional>

namespace Qavo::Sdk::Veyl::Payment {

// The JSON shape in which the platform answers a payment creation.
struct PaymentRawInfo {
    int code = 0;
    std::optional<PaymentRawData> data;  // absent when the answer has none (or null)
    Text message;

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("code", self.code);
        visit("data", self.data);
        visit("message", self.message);
    }
};

}  // namespace Qavo::Sdk::Veyl::Payment
