/*
 * Adapts the helper's pairs of success and failure actions to the single callback per request that
 * the clients pass. Login and logout outcomes are wrapped in result records, while validation and
 * payment outcomes stay plain values with a reason added. Each lambda holds its own copy of the
 * callback, because the answer may come after the bridge method has returned.
 */
#include "sdk/bridge/MobileBridge.h"

#include "engine/Exception.h"
#include "sdk/SdkException.h"

#include <utility>

namespace Qavo::Sdk::Veyl {

MobileBridge::MobileBridge(std::shared_ptr<Mobile::IDeepLinkHelper> deepLink) : m_deepLink(std::move(deepLink)) {
    // Tests the member, not the parameter, which the move has already emptied.
    if (!m_deepLink) {
        throw Engine::ArgumentException("MobileBridge needs a platform helper");
    }
}

// Callers always pass a callback; an absent one is skipped rather than thrown on a
// platform thread.

void MobileBridge::Login(LoginCallback callback) {
    // Shared by the two ways a login can fail: the helper's failure action, and a success that
    // brings no token.
    auto fail = [callback](const Text& message) {
        if (callback) {
            callback(std::make_shared<const Auth::LoginResult>(MakeException(ValueOr(message))));
        }
    };
    m_deepLink->Login(
        [callback, fail](const Text& token, bool /*newUserInSerivce*/) {
            // A login without a token signed nobody in: nothing may be stored as one.
            if (IsEmpty(token)) {
                fail(Text(Auth::LoginResult::EMPTY_AUTHENTICATION));
            } else if (callback) {
                callback(std::make_shared<const Auth::LoginResult>(token));
            }
        },
        fail);
}

void MobileBridge::Logout(LogoutCallback callback) {
    m_deepLink->Logout(
        [callback] {
            if (callback) {
                // A result without an exception is what tells the caller that the logout worked.
                callback(std::make_shared<const Auth::LogoutResult>());
            }
        },
        [callback](const Text& message) {
            // The user is still signed in: the caller must hear that the logout failed.
            if (callback) {
                callback(std::make_shared<const Auth::LogoutResult>(MakeException(ValueOr(message))));
            }
        });
}

void MobileBridge::Validate(const Text& token, ValidateCallback callback) {
    m_deepLink->Validate(
        token,
        [callback](const Text& userSn, const Text& userId) {
            if (callback) {
                // No reason accompanies a success, even if the identifiers should be empty.
                callback(userSn, userId, std::nullopt);
            }
        },
        [callback](const Text& message) {
            if (callback) {
                // Two empty texts mark the failure; the message travels separately, so it can't be
                // mistaken for an identifier.
                callback(Text(""), Text(""), message);
            }
        });
}

void MobileBridge::Pay(std::shared_ptr<Payment::PaymentData> data, const Text& token, PayCallback callback) {
    m_deepLink->Pay(
        std::move(data), token,
        [callback](const Text& paymentId, std::int64_t orderTime, const Text& url) {
            if (callback) {
                callback(paymentId, orderTime, url, std::nullopt);
            }
        },
        [callback](const Text& message) {
            if (callback) {
                // Same convention as in Validate: empty id, time 0 and empty URL mean that no
                // payment exists.
                callback(Text(""), 0, Text(""), message);
            }
        });
}

void MobileBridge::OpenPaymentURL(const Text& url, const Text& paymentId, OpenPaymentURLCallback callback,
                                  OpenPaymentURLFailure failure) {
    if (callback) {
        callback();
    }
    // The callback has already run by now, so a caller may get both it and the failure for one
    // request.
    m_deepLink->OpenPaymentURL(url, paymentId, [failure](const Text& message) {
        if (failure) {
            failure(message);
        }
    });
}

}  // namespace Qavo::Sdk::Veyl
