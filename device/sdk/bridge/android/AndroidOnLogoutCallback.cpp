#include "sdk/bridge/android/AndroidOnLogoutCallback.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "platform/java/Proxy.h"
#include "sdk/bridge/android/PlatformSdkJavaClasses.h"
#include "sdk/bridge/android/UnreadableAnswer.h"

#include <memory>
#include <utility>

namespace Qavo::Sdk::Veyl::Android {

AndroidOnLogoutCallback::AndroidOnLogoutCallback(Mobile::IDeepLinkHelper::Action logoutSuccessAction,
                                                 Mobile::IDeepLinkHelper::FailureAction logoutFailureAction)
    : m_logoutSuccessAction(std::move(logoutSuccessAction)), m_logoutFailureAction(std::move(logoutFailureAction)) {}

Platform::Java::LocalRef<jobject> AndroidOnLogoutCallback::ToJava() const {
    auto self = std::make_shared<const AndroidOnLogoutCallback>(*this);
    return Platform::Java::Proxy::Create({LOGOUT_CALLBACK_INTERFACE},
                                         [self](const Platform::Java::ProxyCall& call) { return self->Invoke(call); });
}

Platform::Java::ProxyValue AndroidOnLogoutCallback::Invoke(const Platform::Java::ProxyCall& call) const {
    // Nothing goes back into the platform's thread: it would not answer the caller either.
    try {
        if (call.Method() == "onSuccess") {
            onSuccess();
        } else if (call.Method() == "onFailure") {
            Text message;
            try {
                message = call.StringArg(0);
            } catch (...) {
                message = UnreadableAnswer("onFailure", Engine::CurrentExceptionMessage());
            }
            onFailure(message);
        } else {
            Engine::Log::Error("LogoutCallback has no method " + call.Method());
        }
    } catch (...) {
        Engine::Log::Error("Exception in LogoutCallback." + call.Method() + " : " + Engine::CurrentExceptionMessage());
    }
    return {};
}

void AndroidOnLogoutCallback::onSuccess() const {
    Engine::Log::Info("logoutSuccess");
    if (m_logoutSuccessAction) {
        m_logoutSuccessAction();
    }
}

void AndroidOnLogoutCallback::onFailure(const Text& message) const {
    Engine::Log::Error("logoutFailure : " + ValueOr(message));
    if (m_logoutFailureAction) {
        m_logoutFailureAction(message);
    }
}

}  // namespace Qavo::Sdk::Veyl::Android
