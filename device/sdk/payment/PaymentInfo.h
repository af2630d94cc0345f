#pragma once

#include "sdk/Text.h"

#include <cstdint>
#include <utility>

namespace Qavo::Sdk::Veyl::Payment {

// The payment the platform created. Immutable; shared as std::shared_ptr<const PaymentInfo>.
class PaymentInfo {
public:
    PaymentInfo(Text paymentId, std::int64_t orderTime, Text transactionUrl) noexcept
        : m_paymentId(std::move(paymentId)), m_orderTime(orderTime), m_transactionUrl(std::move(transactionUrl)) {}

    const Text& PaymentId() const { return m_paymentId; }
    // The platform's order time value, passed on unchanged.
    std::int64_t OrderTime() const { return m_orderTime; }
    // The payment page the user must visit.
    const Text& TransactionUrl() const { return m_transactionUrl; }

private:
    Text m_paymentId;
    std::int64_t m_orderTime;
    Text m_transactionUrl;
};

}  // namespace Qavo::Sdk::Veyl::Payment
