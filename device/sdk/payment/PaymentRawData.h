#pragma once

#include "sdk/Text.h"

#include <cstdint>

namespace Qavo::Sdk::Veyl::Payment {

// The `data` member of a payment-creation answer.
struct PaymentRawData {
    Text paymentId;
    int paymentStatus = 0;  // carried, not used
    std::int64_t orderTime = 0;
    Text transactionUrl;

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("paymentId", self.paymentId);
        visit("paymentStatus", self.paymentStatus);
        visit("orderTime", self.orderTime);
        visit("transactionUrl", self.transactionUrl);
    }
};

}  // namespace Qavo::Sdk::Veyl::Payment
