#pragma once

#include "engine/Behaviour.h"
#include "sdk/RawResponse.h"
#include "sdk/Text.h"
#include "sdk/auth/LoginResult.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Qavo::Sdk::Veyl::WebGL {

// Where a browser build's JavaScript side delivers its answers: the script calls a handler by
// name with one text. Each handler completes the one callback registered for it beforehand;
// a registered callback runs at most once. Main thread only.
class JsLibCommunicate : public Engine::Behaviour {
public:
    using TokenCallback = std::function<void(std::shared_ptr<const Auth::LoginResult>)>;
    // Receives no record (nullptr) when the script gave an empty result.
    using ResponseCallback = std::function<void(std::shared_ptr<const RawResponse>)>;
    using FinishCallback = std::function<void()>;

    // Each setter replaces whatever the slot held.
    void SetUserTokenCallback(TokenCallback callback);
    void SetRawResponseCallback(ResponseCallback callback);
    void SetPaymentFinishCallback(FinishCallback callback);

    // The handlers the script calls.
    void GetUserTokenCallback(const Text& token);
    void RawResponseCallback(const Text& result);
    void PaymentFinishCallback(const Text& result);

    // Runs the handler the script named; false for a name that is not one of the three.
    bool Receive(std::string_view handlerName, const Text& argument);

private:
    TokenCallback getUserTokenCallback;
    ResponseCallback rawResponseCallback;
    FinishCallback paymentFinishCallback;
};

}  // namespace Qavo::Sdk::Veyl::WebGL
