#pragma once

#include "sdk/RawResponse.h"
#include "sdk/Text.h"
#include "sdk/payment/PaymentData.h"
#include "sdk/payment/PaymentInfo.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace Qavo::Sdk::Veyl::Payment {

// The answer to a purchase request. Immutable; shared as std::shared_ptr<const PurchaseResult>.
// Data() is the very request it answers. Nothing escapes either constructor: a bad answer ends
// up in Exception().
class PurchaseResult {
public:
    // From values: the payment identifier and page address must both be non-empty; the failure
    // keeps `reason`, the platform's own message, when there is one (see ReasonOf).
    PurchaseResult(std::shared_ptr<PaymentData> data, Text paymentId, std::int64_t orderTime, Text transactionUrl,
                   const Text& reason = std::nullopt) noexcept;
    // A purchase that failed before or after the platform's answer, for `exception`.
    PurchaseResult(std::shared_ptr<PaymentData> data, std::exception_ptr exception) noexcept;
    // From the platform's raw answer, a PaymentRawInfo in JSON. Keeps the response.
    PurchaseResult(std::shared_ptr<PaymentData> data, std::shared_ptr<const RawResponse> response) noexcept;

    const std::shared_ptr<PaymentData>& Data() const { return m_data; }
    // Present only on success.
    const std::shared_ptr<const PaymentInfo>& Info() const { return m_info; }
    const std::exception_ptr& Exception() const { return m_exception; }
    // Present only when built from a raw response.
    const std::shared_ptr<const RawResponse>& Response() const { return m_response; }

private:
    void ReadAnswer(const std::string& body);

    std::shared_ptr<PaymentData> m_data;
    std::shared_ptr<const PaymentInfo> m_info;
    std::exception_ptr m_exception;
    std::shared_ptr<const RawResponse> m_response;
};

}  // namespace Qavo::Sdk::Veyl::Payment
