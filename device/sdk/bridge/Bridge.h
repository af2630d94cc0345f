#pragma once

#include "sdk/Text.h"
#include "sdk/auth/LoginResult.h"
#include "sdk/auth/LogoutResult.h"
#include "sdk/payment/PaymentData.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Qavo::Sdk::Veyl {

// What the auth and payment clients call to reach the platform; it answers with SDK records.
// Callbacks are one-shot and may run on any thread (the platform's); each request is answered
// exactly once. Operations in slot order.
class Bridge {
public:
    using LoginCallback = std::function<void(std::shared_ptr<const Auth::LoginResult>)>;
    using LogoutCallback = std::function<void(std::shared_ptr<const Auth::LogoutResult>)>;
    // Both texts empty when validation failed; `reason` is then the platform's own message, if
    // it gave one (absent on success).
    using ValidateCallback = std::function<void(const Text& userSn, const Text& userId, const Text& reason)>;
    // ("", 0, "") when no payment was created, with the platform's message as `reason`.
    using PayCallback =
        std::function<void(const Text& paymentId, std::int64_t orderTime, const Text& url, const Text& reason)>;
    using OpenPaymentURLCallback = std::function<void()>;
    // The page could not be opened; called on the caller's thread before OpenPaymentURL returns.
    using OpenPaymentURLFailure = std::function<void(const Text& message)>;

    virtual ~Bridge() = default;

    virtual void Login(LoginCallback callback) = 0;
    virtual void Logout(LogoutCallback callback) = 0;
    virtual void Validate(const Text& token, ValidateCallback callback) = 0;
    virtual void Pay(std::shared_ptr<Payment::PaymentData> data, const Text& token, PayCallback callback) = 0;
    virtual void OpenPaymentURL(const Text& url, const Text& paymentId, OpenPaymentURLCallback callback,
                                OpenPaymentURLFailure failure) = 0;
};

}  // namespace Qavo::Sdk::Veyl
