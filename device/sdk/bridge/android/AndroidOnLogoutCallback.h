#pragma once

#include "platform/java/LocalRef.h"
#include "sdk/Text.h"
#include "sdk/bridge/IDeepLinkHelper.h"

namespace Platform::Java {
class ProxyCall;
class ProxyValue;
}  // namespace Platform::Java

namespace Qavo::Sdk::Veyl::Android {

// What the platform's logout answers through ("games.qavo.sdk.LogoutCallback"). The methods
// run on whichever thread the platform answers on: they log and call the actions, nothing
// more. An absent action is skipped.
class AndroidOnLogoutCallback {
public:
    AndroidOnLogoutCallback(Mobile::IDeepLinkHelper::Action logoutSuccessAction,
                            Mobile::IDeepLinkHelper::FailureAction logoutFailureAction);

    // A Java LogoutCallback whose calls reach a copy of this object; the copy lives as long as
    // Java holds the proxy.
    Platform::Java::LocalRef<jobject> ToJava() const;

    void onSuccess() const;
    void onFailure(const Text& message) const;

private:
    Platform::Java::ProxyValue Invoke(const Platform::Java::ProxyCall& call) const;

    Mobile::IDeepLinkHelper::Action m_logoutSuccessAction;
    Mobile::IDeepLinkHelper::FailureAction m_logoutFailureAction;
};

}  // namespace Qavo::Sdk::Veyl::Android
