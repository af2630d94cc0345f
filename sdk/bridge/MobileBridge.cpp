#include "sdk/bridge/MobileBridge.h"

#include "engine/Exception.h"
#include "sdk/SdkException.h"

#include <utility>

namespace Qavo::Sdk::Veyl {

MobileBridge::MobileBridge(std::shared_ptr<Mobile::IDeepLinkHelper> deepLink) : m_deepLink(std::move(deepLink)) {
    if (!m_deepLink) {
        throw Engine::ArgumentException("MobileBridge needs a platform helper");
    }
}

// Callers always pass a callback; an absent one is skipped rather than thrown on a
// platform thread.

void MobileBridge::Login(LoginCallback callback) {
    m_deepLink->Login(
        [callback](const Text& token, bool /*newUserInSerivce*/) {
            if (!callback) {
                return;
            }
            if (IsEmpty(token)) {
                callback(std::make_shared<const Auth::LoginResult>(Text("The authentication is empty.")));
            } else {
                callback(std::make_shared<const Auth::LoginResult>(token));
            }
        },
        [callback](const Text& message) {
            if (callback) {
                callback(std::make_shared<const Auth::LoginResult>(MakeException(ValueOr(message))));
            }
        });
}

void MobileBridge::Logout(LogoutCallback callback) {
    // A failed logout is answered as a plain one: the message goes no further.
    auto answer = [callback] {
        if (callback) {
            callback(std::make_shared<const Auth::LogoutResult>());
        }
    };
    m_deepLink->Logout(answer, [answer](const Text& /*message*/) { answer(); });
}

void MobileBridge::Validate(const Text& token, ValidateCallback callback) {
    m_deepLink->Validate(
        token,
        [callback](const Text& userSn, const Text& userId) {
            if (callback) {
                callback(userSn, userId);
            }
        },
        [callback](const Text& /*message*/) {
            if (callback) {
                callback(Text(""), Text(""));
            }
        });
}

void MobileBridge::Pay(std::shared_ptr<Payment::PaymentData> data, const Text& token, PayCallback callback) {
    m_deepLink->Pay(
        std::move(data), token,
        [callback](const Text& paymentId, std::int64_t orderTime, const Text& url) {
            if (callback) {
                callback(paymentId, orderTime, url);
            }
        },
        [callback](const Text& /*message*/) {
            if (callback) {
                callback(Text(""), 0, Text(""));
            }
        });
}

void MobileBridge::OpenPaymentURL(const Text& url, const Text& paymentId, OpenPaymentURLCallback callback) {
    if (callback) {
        callback();
    }
    m_deepLink->OpenPaymentURL(url, paymentId);
}

}  // namespace Qavo::Sdk::Veyl
