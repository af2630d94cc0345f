#pragma once

#include "sdk/MainThreadDispatcher.h"
#include "sdk/ResumeQueue.h"
#include "sdk/Text.h"
#include "sdk/payment/PaymentData.h"
#include "sdk/payment/PurchaseResult.h"

#include "engine/Object.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Qavo::Sdk::Veyl {

class AuthClient;
class Bridge;

// Runs one purchase at a time: asks the platform to create the payment, sends the user to the
// payment page, and reports the created payment once the app has come back to the foreground.
class PaymentClient : public std::enable_shared_from_this<PaymentClient> {
public:
    using PurchaseCallback = std::function<void(std::shared_ptr<const Payment::PurchaseResult>)>;

    PaymentClient(std::shared_ptr<Bridge> bridge, std::shared_ptr<AuthClient> authClient,
                  Engine::Handle<ResumeQueue> resumeQueue, Engine::Handle<MainThreadDispatcher> mainThreadDispatcher);

    void Purchase(std::shared_ptr<Payment::PaymentData> data, PurchaseCallback paymentResultCallback);

    // Bridge answer handler: any thread; it only queues the main-thread step.
    void OnFinishPaymentCallback(Text paymentId, std::int64_t orderTime, Text transactionUrl);

private:
    void OnFinishPaymentCallbackImpl(Text paymentId, std::int64_t orderTime, Text transactionUrl);
    void OnFinishOpenUrlCallback();

    std::shared_ptr<Bridge> m_bridge;
    std::shared_ptr<AuthClient> m_authClient;
    Engine::Handle<ResumeQueue> m_resumeQueue;
    Engine::Handle<MainThreadDispatcher> m_mainThreadDispatcher;
    std::shared_ptr<Payment::PaymentData> m_paymentData;
    std::shared_ptr<const Payment::PurchaseResult> m_result;
    PurchaseCallback m_paymentResultCallback;
};

}  // namespace Qavo::Sdk::Veyl
