#include "sdk/PaymentClient.h"

#include "sdk/AuthClient.h"
#include "sdk/bridge/Bridge.h"

#include <utility>

namespace Qavo::Sdk::Veyl {

PaymentClient::PaymentClient(std::shared_ptr<Bridge> bridge, std::shared_ptr<AuthClient> authClient,
                             Engine::Handle<ResumeQueue> resumeQueue,
                             Engine::Handle<MainThreadDispatcher> mainThreadDispatcher)
    : m_bridge(std::move(bridge)),
      m_authClient(std::move(authClient)),
      m_resumeQueue(std::move(resumeQueue)),
      m_mainThreadDispatcher(std::move(mainThreadDispatcher)) {}

void PaymentClient::Purchase(std::shared_ptr<Payment::PaymentData> data, PurchaseCallback paymentResultCallback) {
    m_paymentData = data;
    m_paymentResultCallback = std::move(paymentResultCallback);
    const Text token = m_authClient->Info().Token();
    std::weak_ptr<PaymentClient> self = weak_from_this();
    m_bridge->Pay(std::move(data), token, [self](Text paymentId, std::int64_t orderTime, Text transactionUrl) {
        if (auto client = self.lock()) {
            client->OnFinishPaymentCallback(std::move(paymentId), orderTime, std::move(transactionUrl));
        }
    });
}

void PaymentClient::OnFinishPaymentCallback(Text paymentId, std::int64_t orderTime, Text transactionUrl) {
    std::weak_ptr<PaymentClient> self = weak_from_this();
    m_mainThreadDispatcher->Add(
        [self, paymentId = std::move(paymentId), orderTime, transactionUrl = std::move(transactionUrl)]() mutable {
            if (auto client = self.lock()) {
                client->OnFinishPaymentCallbackImpl(std::move(paymentId), orderTime, std::move(transactionUrl));
            }
        });
}

void PaymentClient::OnFinishPaymentCallbackImpl(Text paymentId, std::int64_t orderTime, Text transactionUrl) {
    m_result = std::make_shared<const Payment::PurchaseResult>(m_paymentData, std::move(paymentId), orderTime,
                                                               std::move(transactionUrl));
    if (m_result->Exception()) {
        OnFinishOpenUrlCallback();
        return;
    }
    std::weak_ptr<PaymentClient> self = weak_from_this();
    m_bridge->OpenPaymentURL(m_result->Info()->TransactionUrl(), m_result->Info()->PaymentId(), [self] {
        auto client = self.lock();
        if (!client) {
            return;
        }
        // Queued before the page opens, so it runs when the user comes back.
        client->m_resumeQueue->Add([self] {
            if (auto resumed = self.lock()) {
                resumed->OnFinishOpenUrlCallback();
            }
        });
    });
}

void PaymentClient::OnFinishOpenUrlCallback() {
    if (auto pending = std::exchange(m_paymentResultCallback, nullptr)) {
        pending(m_result);
    }
}

}  // namespace Qavo::Sdk::Veyl
