#include "sdk/PaymentClient.h"

#include "sdk/AuthClient.h"
#include "sdk/SdkException.h"
#include "sdk/bridge/Bridge.h"

#include "engine/Exception.h"

#include <optional>
#include <sstream>
#include <utility>

namespace Qavo::Sdk::Veyl {

PaymentClient::PaymentClient(std::shared_ptr<Bridge> bridge, std::shared_ptr<AuthClient> authClient,
                             Engine::Handle<ResumeQueue> resumeQueue,
                             Engine::Handle<MainThreadDispatcher> mainThreadDispatcher)
    : m_bridge(std::move(bridge)),
      m_authClient(std::move(authClient)),
      m_resumeQueue(std::move(resumeQueue)),
      m_mainThreadDispatcher(std::move(mainThreadDispatcher)) {}

void PaymentClient::SetPayAnswerTimeout(double seconds) {
    if (!(seconds > 0)) {
        throw Engine::ArgumentException("The payment answer timeout must be a positive number of seconds.");
    }
    m_payAnswerTimeout = seconds;
}

void PaymentClient::Purchase(std::shared_ptr<Payment::PaymentData> data, PurchaseCallback paymentResultCallback) {
    if (m_purchase != 0 && m_waitingForResume && !m_resumeQueue->Paused()) {
        // The user is back in the app, or never left it, and buys again: the page of the first
        // purchase is behind them, so the first ends here instead of waiting for ever.
        Cancel(REPLACED_BY_NEW_PURCHASE);
    }
    if (m_purchase != 0) {
        if (paymentResultCallback) {
            paymentResultCallback(
                std::make_shared<const Payment::PurchaseResult>(std::move(data), MakeException(PAYMENT_IN_PROGRESS)));
        }
        return;
    }
    const std::uint64_t purchase = ++m_lastPurchase;
    m_purchase = purchase;
    m_waitingForResume = false;
    m_paymentData = data;
    m_paymentResultCallback = std::move(paymentResultCallback);
    const Text token = m_authClient->Info().Token();
    std::weak_ptr<PaymentClient> self = weak_from_this();
    try {
        m_bridge->Pay(std::move(data), token,
                      [self, purchase](const Text& paymentId, std::int64_t orderTime, const Text& transactionUrl,
                                       const Text& reason) {
                          if (auto client = self.lock()) {
                              client->OnFinishPaymentCallback(purchase, paymentId, orderTime, transactionUrl, reason);
                          }
                      });
    } catch (...) {
        // The caller answers this purchase from the failure; nothing of it stays pending here.
        if (m_purchase == purchase) {
            m_purchase = 0;
            m_paymentResultCallback = nullptr;
        }
        throw;
    }
    if (m_purchase == purchase && !m_waitingForResume) {
        m_mainThreadDispatcher->StartRoutine(AwaitPayAnswer(self, purchase, m_payAnswerTimeout));
    }
}

Engine::Task<void> PaymentClient::AwaitPayAnswer(std::weak_ptr<PaymentClient> self, std::uint64_t purchase,
                                                 double seconds) {
    co_await Engine::WaitForSeconds(seconds);
    auto client = self.lock();
    if (client && client->m_purchase == purchase && !client->m_waitingForResume) {
        std::ostringstream reason;
        reason << "no answer within " << seconds << " seconds";
        client->Fail(purchase, PAYMENT_NOT_ANSWERED, reason.str());
    }
}

void PaymentClient::Cancel(const std::string& reason) {
    if (m_purchase != 0) {
        Fail(m_purchase, PURCHASE_CANCELLED, reason);
    }
}

void PaymentClient::Fail(std::uint64_t purchase, const char* message, const std::string& reason) {
    Deliver(purchase, std::make_shared<const Payment::PurchaseResult>(m_paymentData, MakeException(message, reason)));
}

void PaymentClient::OnFinishPaymentCallback(std::uint64_t purchase, Text paymentId, std::int64_t orderTime,
                                            Text transactionUrl, Text reason) {
    std::weak_ptr<PaymentClient> self = weak_from_this();
    m_mainThreadDispatcher->Add([self, purchase, paymentId = std::move(paymentId), orderTime,
                                 transactionUrl = std::move(transactionUrl), reason = std::move(reason)]() mutable {
        if (auto client = self.lock()) {
            client->OnFinishPaymentCallbackImpl(purchase, std::move(paymentId), orderTime, std::move(transactionUrl),
                                                reason);
        }
    });
}

void PaymentClient::OnFinishPaymentCallbackImpl(std::uint64_t purchase, Text paymentId, std::int64_t orderTime,
                                                Text transactionUrl, const Text& reason) {
    if (purchase != m_purchase || m_waitingForResume) {
        return;  // not the order in progress: a late or repeated answer of one already answered
    }
    m_result = std::make_shared<const Payment::PurchaseResult>(m_paymentData, std::move(paymentId), orderTime,
                                                               std::move(transactionUrl), reason);
    if (m_result->Exception()) {
        Deliver(purchase, m_result);
        return;
    }
    std::weak_ptr<PaymentClient> self = weak_from_this();
    m_bridge->OpenPaymentURL(
        m_result->Info()->TransactionUrl(), m_result->Info()->PaymentId(),
        [self, purchase] {
            auto client = self.lock();
            if (!client || client->m_purchase != purchase) {
                return;
            }
            // Queued before the page opens, so it runs when the user comes back.
            client->m_waitingForResume = true;
            client->m_resumeTicket = client->m_resumeQueue->Add([self, purchase] {
                if (auto resumed = self.lock()) {
                    resumed->OnFinishOpenUrlCallback(purchase);
                }
            });
        },
        [self, purchase](const Text& message) {
            auto client = self.lock();
            if (!client) {
                return;
            }
            // The user never leaves the app: nothing may wait for a resume.
            client->Deliver(purchase, std::make_shared<const Payment::PurchaseResult>(
                                          client->m_paymentData, MakeException(PAGE_NOT_OPENED, message)));
        });
}

void PaymentClient::OnFinishOpenUrlCallback(std::uint64_t purchase) {
    Deliver(purchase, m_result);
}

void PaymentClient::Deliver(std::uint64_t purchase, std::shared_ptr<const Payment::PurchaseResult> result) {
    if (purchase != m_purchase) {
        return;
    }
    m_purchase = 0;
    m_waitingForResume = false;
    if (const auto ticket = std::exchange(m_resumeTicket, std::nullopt)) {
        m_resumeQueue->Remove(*ticket);
    }
    if (auto pending = std::exchange(m_paymentResultCallback, nullptr)) {
        pending(std::move(result));
    }
}

}  // namespace Qavo::Sdk::Veyl
