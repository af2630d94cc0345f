#include "sdk/bridge/android/AndroidOnLoginCallback.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/PathTimes.h"
#include "platform/java/Proxy.h"
#include "sdk/bridge/android/PlatformSdkJavaClasses.h"
#include "sdk/bridge/android/UnreadableAnswer.h"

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
    // Nothing goes back into the platform's thread: it would not answer the caller either.
    try {
        if (call.Method() == "onSuccess") {
            Text token;
            bool newUserInSerivce = false;
            try {
                token = call.StringArg(0);
                newUserInSerivce = call.BoolArg(1);
            } catch (...) {
                onFailure(UnreadableAnswer("onSuccess", Engine::CurrentExceptionMessage()));
                return {};
            }
            onSuccess(token, newUserInSerivce);
        } else if (call.Method() == "onFailure") {
            Text message;
            try {
                message = call.StringArg(0);
            } catch (...) {
                message = UnreadableAnswer("onFailure", Engine::CurrentExceptionMessage());
            }
            onFailure(message);
        } else {
            Engine::Log::Error("LoginCallback has no method " + call.Method());
        }
    } catch (...) {
        Engine::Log::Error("Exception in LoginCallback." + call.Method() + " : " + Engine::CurrentExceptionMessage());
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
