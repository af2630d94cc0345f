#include "sdk/payment/PurchaseResult.h"

#include "sdk/RawAnswer.h"

#include "engine/Json.h"
#include "sdk/SdkException.h"
#include "sdk/payment/PaymentRawCode.h"
#include "sdk/payment/PaymentRawInfo.h"

#include <utility>

namespace Qavo::Sdk::Veyl::Payment {
namespace {

constexpr std::string_view INVALID_ANSWER = "Invalid payment response: ";

}  // namespace

PurchaseResult::PurchaseResult(std::shared_ptr<PaymentData> data, Text paymentId, std::int64_t orderTime,
                               Text transactionUrl, const Text& reason) noexcept
    : m_data(std::move(data)) {
    if (IsEmpty(paymentId) || IsEmpty(transactionUrl)) {
        m_exception = MakeException("PaymentId or TransactionUrl is empty", reason);
        return;
    }
    try {
        m_info = std::make_shared<const PaymentInfo>(std::move(paymentId), orderTime, std::move(transactionUrl));
    } catch (...) {
        m_exception = std::current_exception();
    }
}

PurchaseResult::PurchaseResult(std::shared_ptr<PaymentData> data, std::exception_ptr exception) noexcept
    : m_data(std::move(data)), m_exception(std::move(exception)) {}

PurchaseResult::PurchaseResult(std::shared_ptr<PaymentData> data, std::shared_ptr<const RawResponse> response) noexcept
    : m_data(std::move(data)), m_response(std::move(response)) {
    if (auto failure =
            ReadRawAnswer(m_response, INVALID_ANSWER, [this](const std::string& body) { ReadAnswer(body); })) {
        m_info.reset();
        m_exception = std::move(failure);
    }
}

void PurchaseResult::ReadAnswer(const std::string& body) {
    if (body.empty()) {
        throw Engine::Json::Error("the data is empty");
    }
    const auto info = Engine::Json::Read<PaymentRawInfo>(body);
    if (info.code != static_cast<int>(PaymentRawCode::SUCCESS)) {
        m_exception = MakeException(ValueOr(info.message));
        return;
    }
    if (!info.data) {
        throw Engine::Json::Error("code 1 without a data object");
    }
    // Emptiness is the consumer's check, not ours.
    m_info = std::make_shared<const PaymentInfo>(info.data->paymentId, info.data->orderTime, info.data->transactionUrl);
}

}  // namespace Qavo::Sdk::Veyl::Payment
