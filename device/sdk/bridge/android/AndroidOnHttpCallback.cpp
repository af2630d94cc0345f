#include "sdk/bridge/android/AndroidOnHttpCallback.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "platform/java/Proxy.h"
#include "sdk/bridge/android/PlatformSdkJavaClasses.h"
#include "sdk/bridge/android/UnreadableAnswer.h"

#include <cstdint>
#include <utility>

namespace Qavo::Sdk::Veyl::Android {

AndroidOnHttpCallback::AndroidOnHttpCallback(HttpCallbackAction httpCallbackAction, Text secret)
    : m_httpCallbackAction(std::move(httpCallbackAction)), m_secret(std::move(secret)) {}

Platform::Java::LocalRef<jobject> AndroidOnHttpCallback::ToJava() const {
    auto self = std::make_shared<const AndroidOnHttpCallback>(*this);
    return Platform::Java::Proxy::Create({HTTP_CALLBACK_INTERFACE},
                                         [self](const Platform::Java::ProxyCall& call) { return self->Invoke(call); });
}

Platform::Java::ProxyValue AndroidOnHttpCallback::Invoke(const Platform::Java::ProxyCall& call) const {
    // Nothing goes back into the platform's thread: it would not answer the caller either.
    try {
        if (call.Method() != "onCallback") {
            Engine::Log::Error("HttpCallback has no method " + call.Method());
            return {};
        }
        jobject httpResult = nullptr;
        try {
            httpResult = call.Arg(0);
        } catch (...) {
            onCallback(Unreadable(Engine::CurrentExceptionMessage()));
            return {};
        }
        onCallback(httpResult);
    } catch (...) {
        Engine::Log::Error("Exception in HttpCallback." + call.Method() + " : " + Engine::CurrentExceptionMessage());
    }
    return {};
}

std::shared_ptr<const RawResponse> AndroidOnHttpCallback::Unreadable(const std::string& why) {
    return std::make_shared<const RawResponse>(0, std::nullopt, UnreadableAnswer("onCallback", why));
}

void AndroidOnHttpCallback::onCallback(jobject httpResult) const {
    using Field = HttpResultClass::Field;
    std::shared_ptr<const RawResponse> response;
    try {
        if (httpResult == nullptr) {
            throw Engine::ArgumentException("the answer is null");
        }
        if (!HttpResultClass::IsInstance(httpResult)) {
            throw Engine::ArgumentException("the answer is not a games.qavo.sdk.HttpResult");
        }
        const auto statusCode = HttpResultClass::Get<std::int32_t>(httpResult, Field::StatusCode);
        auto data = HttpResultClass::Get<Text>(httpResult, Field::Data);
        const auto exception = HttpResultClass::Get<Text>(httpResult, Field::Exception);
        response = std::make_shared<const RawResponse>(statusCode, std::move(data), exception);
    } catch (...) {
        response = Unreadable(Engine::CurrentExceptionMessage());
    }
    onCallback(std::move(response));
}

void AndroidOnHttpCallback::onCallback(std::shared_ptr<const RawResponse> response) const {
    Engine::Log::Info("httpCallback : statusCode : " + std::to_string(response->StatusCode()) +
                      ", data : " + Masked(ValueOr(response->Data())) +
                      ", exception : " + Masked(Engine::ExceptionMessage(response->Exception())));
    if (m_httpCallbackAction) {
        m_httpCallbackAction(std::move(response));
    }
}

std::string AndroidOnHttpCallback::Masked(const std::string& text) const {
    if (IsEmpty(m_secret)) {
        return text;
    }
    const std::string& secret = *m_secret;
    std::string masked;
    std::size_t from = 0;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, from)) {
        masked.append(text, from, at - from).append("***");
        from = at + secret.size();
    }
    return masked.append(text, from);
}

}  // namespace Qavo::Sdk::Veyl::Android
