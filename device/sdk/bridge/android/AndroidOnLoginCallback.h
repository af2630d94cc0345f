#pragma once

#include "platform/java/LocalRef.h"
#include "sdk/Text.h"
#include "sdk/bridge/IDeepLinkHelper.h"

namespace Platform::Java {
class ProxyCall;
class ProxyValue;
}  // namespace Platform::Java

namespace Qavo::Sdk::Veyl::Android {

// What the platform's login answers through ("games.qavo.sdk.LoginCallback"). The methods run
// on whichever thread the platform answers on: they log and call the actions, nothing more.
// An absent action is skipped. The token is never written to the log.
class AndroidOnLoginCallback {
public:
    AndroidOnLoginCallback(Mobile::IDeepLinkHelper::LoginSuccessAction loginSuccessAction,
                           Mobile::IDeepLinkHelper::FailureAction loginFailureAction);

    // A Java LoginCallback whose calls reach a copy of this object; the copy lives as long as
    // Java holds the proxy.
    Platform::Java::LocalRef<jobject> ToJava() const;

    void onSuccess(const Text& token, bool newUserInSerivce) const;
    void onFailure(const Text& message) const;

private:
    Platform::Java::ProxyValue Invoke(const Platform::Java::ProxyCall& call) const;

    Mobile::IDeepLinkHelper::LoginSuccessAction m_loginSuccessAction;
    Mobile::IDeepLinkHelper::FailureAction m_loginFailureAction;
};

}  // namespace Qavo::Sdk::Veyl::Android
