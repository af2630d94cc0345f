#pragma once

#include "platform/java/LocalRef.h"
#include "sdk/RawResponse.h"
#include "sdk/Text.h"

#include <functional>
#include <memory>
#include <string>

namespace Platform::Java {
class ProxyCall;
class ProxyValue;
}  // namespace Platform::Java

namespace Qavo::Sdk::Veyl::Android {

// What the platform's validate and pay answer through ("games.qavo.sdk.HttpCallback"): the
// answer object's fields become a RawResponse for the action. Runs on whichever thread the
// platform answers on; it logs and calls the action, nothing more. An absent action is skipped.
class AndroidOnHttpCallback {
public:
    using HttpCallbackAction = std::function<void(std::shared_ptr<const RawResponse>)>;

    // `secret`, when non-empty, is a text that must not reach the log (the token the request
    // carried): wherever it shows in the logged body or error it is written as "***". The
    // action gets the answer unchanged.
    explicit AndroidOnHttpCallback(HttpCallbackAction httpCallbackAction, Text secret = std::nullopt);

    // A Java HttpCallback whose calls reach a copy of this object; the copy lives as long as
    // Java holds the proxy.
    Platform::Java::LocalRef<jobject> ToJava() const;

    // `httpResult` is a games.qavo.sdk.HttpResult (fields statusCode, data, exception); null or
    // any other object is answered as a failure saying the answer could not be read.
    void onCallback(jobject httpResult) const;
    void onCallback(std::shared_ptr<const RawResponse> response) const;

private:
    Platform::Java::ProxyValue Invoke(const Platform::Java::ProxyCall& call) const;
    std::string Masked(const std::string& text) const;
    // The answer standing for one that could not be read: a failure saying why.
    static std::shared_ptr<const RawResponse> Unreadable(const std::string& why);

    HttpCallbackAction m_httpCallbackAction;
    Text m_secret;
};

}  // namespace Qavo::Sdk::Veyl::Android
