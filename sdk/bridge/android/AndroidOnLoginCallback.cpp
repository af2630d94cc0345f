#include "sdk/bridge/android/AndroidOnLoginCallback.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/PathTimes.h"
#include "platform/java/Proxy.h"
#include "sdk/bridge/android/PlatformSdkJavaClasses.h"

#include <memory>
#include <string>
#include <utility>

namespace Qavo::Sdk::Veyl::Android {

AndroidOnLoginCallback::AndroidOnLoginCallback(Mobile::IDeepLinkHelper::LoginSuccessAction loginSuccessAction,
                                               Mobile::IDeepLinkHelper::FailureAction loginFailureAction)
    : m_loginSuccessAction(std::move(loginSuccessAction)), m_loginFailureAction(std::move(loginFailureAction)) {}

Platform::Java::LocalRef<jobject> AndroidOnLoginCallback::ToJava() const {
    auto self = std::make_shared<const AndroidOnLoginCallback>(*this);
    return Platform::Java::Proxy::Create({LOGIN_CALLBACK_INTERFACE},
                                         [self](const Platform::Java::ProxyCall& call) { return self->Invoke(call); });
}

Platform::Java::ProxyValue AndroidOnLoginCallback::Invoke(const Platform::Java::ProxyCall& call) const {
    if (call.Method() == "onSuccess") {
        onSuccess(call.StringArg(0), call.BoolArg(1));
    } else if (call.Method() == "onFailure") {
        onFailure(call.StringArg(0));
    } else {
        throw Engine::InvalidOperationException("LoginCallback has no method " + call.Method());
    }
    return {};
}

void AndroidOnLoginCallback::onSuccess(const Text& token, bool newUserInSerivce) const {
    Engine::PathTimes::Mark(Engine::PathTimes::Stage::PlatformAnswered);
    // The token is a credential: only the flag goes to the log.
    Engine::Log::Info(std::string("loginSuccess : newUserInSerivce : ") + (newUserInSerivce ? "True" : "False"));
    if (m_loginSuccessAction) {
        m_loginSuccessAction(token, newUserInSerivce);
    }
}

void AndroidOnLoginCallback::onFailure(const Text& message) const {
    Engine::PathTimes::Mark(Engine::PathTimes::Stage::PlatformAnswered);
    Engine::Log::Error("loginFailure : " + ValueOr(message));
    if (m_loginFailureAction) {
        m_loginFailureAction(message);
    }
}

}  // namespace Qavo::Sdk::Veyl::Android
