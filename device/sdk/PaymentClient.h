#pragma once

#include "sdk/MainThreadDispatcher.h"
#include "sdk/ResumeQueue.h"
#include "sdk/Text.h"
#include "sdk/payment/PaymentData.h"
#include "sdk/payment/PurchaseResult.h"

#include "engine/Object.h"
#include "engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Qavo::Sdk::Veyl {

class AuthClient;
class Bridge;

// Runs one purchase at a time: asks the platform to create the payment, sends the user to the
// payment page, and reports the created payment once the app has come back to the foreground.
// Every purchase gets exactly one answer, about its own order, and every purchase ends: the
// platform's answer is awaited for a bounded time, and a purchase waiting for the user to come
// back ends when its page goes (Cancel) or when the user, back in the app, starts another. A
// purchase started while another is being created, or while its payment page is in front (the
// app paused), is refused at once and the first keeps its answer.
class PaymentClient : public std::enable_shared_from_this<PaymentClient> {
public:
    using PurchaseCallback = std::function<void(std::shared_ptr<const Payment::PurchaseResult>)>;

    static constexpr const char* PAYMENT_IN_PROGRESS = "A payment is already in progress";
    static constexpr const char* PAGE_NOT_OPENED = "The payment page could not be opened";
    static constexpr const char* PAYMENT_NOT_ANSWERED = "The platform did not answer the payment request";
    static constexpr const char* PURCHASE_CANCELLED = "The purchase was cancelled";
    static constexpr const char* REPLACED_BY_NEW_PURCHASE = "a new purchase was started";
    static constexpr double DEFAULT_PAY_ANSWER_TIMEOUT_SECONDS = 60.0;

    PaymentClient(std::shared_ptr<Bridge> bridge, std::shared_ptr<AuthClient> authClient,
                  Engine::Handle<ResumeQueue> resumeQueue, Engine::Handle<MainThreadDispatcher> mainThreadDispatcher);

    // While another purchase is being created, or waits for the user with the app paused (its
    // page in front), the callback is answered before this returns, with a failure whose message
    // is PAYMENT_IN_PROGRESS; the bridge is not called. One that waits for a user who is in the
    // app is cancelled (REPLACED_BY_NEW_PURCHASE) and this one goes on.
    void Purchase(std::shared_ptr<Payment::PaymentData> data, PurchaseCallback paymentResultCallback);

    // Ends the purchase in progress, if any, with a PURCHASE_CANCELLED failure whose reason is
    // `reason`; a later answer of the platform about it is ignored.
    void Cancel(const std::string& reason);

    // How long the platform's answer to Pay is awaited (positive seconds of the frame clock).
    void SetPayAnswerTimeout(double seconds);
    double PayAnswerTimeout() const { return m_payAnswerTimeout; }

    // Bridge answer handler: any thread; it only queues the main-thread step. `reason` is the
    // platform's message when no payment was created.
    void OnFinishPaymentCallback(std::uint64_t purchase, Text paymentId, std::int64_t orderTime, Text transactionUrl,
                                 Text reason);

private:
    void OnFinishPaymentCallbackImpl(std::uint64_t purchase, Text paymentId, std::int64_t orderTime,
                                     Text transactionUrl, const Text& reason);
    void OnFinishOpenUrlCallback(std::uint64_t purchase);
    static Engine::Task<void> AwaitPayAnswer(std::weak_ptr<PaymentClient> self, std::uint64_t purchase, double seconds);
    void Fail(std::uint64_t purchase, const char* message, const std::string& reason);
    // The one answer of the purchase in progress, if `purchase` is still that one.
    void Deliver(std::uint64_t purchase, std::shared_ptr<const Payment::PurchaseResult> result);

    std::shared_ptr<Bridge> m_bridge;
    std::shared_ptr<AuthClient> m_authClient;
    Engine::Handle<ResumeQueue> m_resumeQueue;
    Engine::Handle<MainThreadDispatcher> m_mainThreadDispatcher;
    std::shared_ptr<Payment::PaymentData> m_paymentData;
    std::shared_ptr<const Payment::PurchaseResult> m_result;
    PurchaseCallback m_paymentResultCallback;
    // The purchase in progress (0: none); each one gets a new number, so that an answer is only
    // ever taken for the order it was asked for.
    std::uint64_t m_purchase = 0;
    std::uint64_t m_lastPurchase = 0;
    // Whether the purchase in progress has its payment page opened and waits for the user.
    bool m_waitingForResume = false;
    std::optional<ResumeQueue::Ticket> m_resumeTicket;
    double m_payAnswerTimeout = DEFAULT_PAY_ANSWER_TIMEOUT_SECONDS;
};

}  // namespace Qavo::Sdk::Veyl
