#include "sdk/webgl/JsLibCommunicate.h"

#include "engine/Log.h"
#include "sdk/SdkException.h"

#include <utility>

namespace Qavo::Sdk::Veyl::WebGL {
namespace {

// Empties the slot before the call, so that the callback runs once even if it throws, and a
// callback it registers from inside is kept.
template <class F>
F TakeSlot(F& slot) {
    F taken = std::move(slot);
    slot = nullptr;
    return taken;
}

}  // namespace

void JsLibCommunicate::SetUserTokenCallback(TokenCallback callback) {
    getUserTokenCallback = std::move(callback);
}

void JsLibCommunicate::SetRawResponseCallback(ResponseCallback callback) {
    rawResponseCallback = std::move(callback);
}

void JsLibCommunicate::SetPaymentFinishCallback(FinishCallback callback) {
    paymentFinishCallback = std::move(callback);
}

void JsLibCommunicate::GetUserTokenCallback(const Text& token) {
    // A login without a token signed nobody in: a failure, as on Android, never a token to store.
    auto result = IsEmpty(token) ? std::make_shared<const Auth::LoginResult>(
                                       MakeException(Auth::LoginResult::EMPTY_AUTHENTICATION))
                                 : std::make_shared<const Auth::LoginResult>(token);
    if (auto callback = TakeSlot(getUserTokenCallback)) {
        callback(std::move(result));
    }
}

void JsLibCommunicate::RawResponseCallback(const Text& result) {
    std::shared_ptr<const RawResponse> response;
    if (!IsEmpty(result)) {
        response = std::make_shared<const RawResponse>(200, result, std::nullopt);
    }
    if (auto callback = TakeSlot(rawResponseCallback)) {
        callback(std::move(response));
    }
}

void JsLibCommunicate::PaymentFinishCallback(const Text& result) {
    Engine::Log::Info("PaymentFinishCallback : " + ValueOr(result));
    if (auto callback = TakeSlot(paymentFinishCallback)) {
        callback();
    }
}

bool JsLibCommunicate::Receive(std::string_view handlerName, const Text& argument) {
    if (handlerName == "GetUserTokenCallback") {
        GetUserTokenCallback(argument);
    } else if (handlerName == "RawResponseCallback") {
        RawResponseCallback(argument);
    } else if (handlerName == "PaymentFinishCallback") {
        PaymentFinishCallback(argument);
    } else {
        return false;
    }
    return true;
}

}  // namespace Qavo::Sdk::Veyl::WebGL
