#pragma once

#include "sdk/MainThreadDispatcher.h"
#include "sdk/Text.h"
#include "sdk/auth/AuthInfo.h"
#include "sdk/auth/LoginResult.h"
#include "sdk/auth/LogoutResult.h"
#include "sdk/auth/ValidateResult.h"

#include "engine/Object.h"

#include <functional>
#include <memory>

namespace Qavo::Sdk::Veyl {

class Bridge;

// The SDK's account service: login, logout and token validation through the platform bridge.
// Bridge answers arrive on platform threads and only hop to the main thread; every change of
// state and every callback to the caller happens on the main thread. A stored validation
// result answers later validations until a successful login or logout drops it: either may
// change who the token belongs to.
class AuthClient : public std::enable_shared_from_this<AuthClient> {
public:
    using LoginCallback = std::function<void(std::shared_ptr<const Auth::LoginResult>)>;
    using LogoutCallback = std::function<void(std::shared_ptr<const Auth::LogoutResult>)>;
    using ValidateCallback = std::function<void(std::shared_ptr<const Auth::ValidateResult>)>;

    AuthClient(std::shared_ptr<Bridge> bridge, Engine::Handle<MainThreadDispatcher> mainThreadDispatcher);

    // The live record of the signed-in user, not a copy.
    Auth::AuthInfo& Info() { return *m_info; }
    const Auth::AuthInfo& Info() const { return *m_info; }

    void Login(LoginCallback callback);
    void Logout(LogoutCallback callback);
    void Validate(ValidateCallback callback);

    // Bridge answer handlers: any thread; they only queue the main-thread step.
    void OnLoginCallback(std::shared_ptr<const Auth::LoginResult> result);
    void OnLogoutCallback(std::shared_ptr<const Auth::LogoutResult> result);
    // `reason`: the platform's message when validation failed, kept by the failed result.
    void OnValidateRawCallback(Text userSn, Text userId, Text reason = std::nullopt);

private:
    void OnLoginCallbackImpl(const std::shared_ptr<const Auth::LoginResult>& result);
    void OnLogoutCallbackImpl(const std::shared_ptr<const Auth::LogoutResult>& result);
    void OnValidateRawCallbackImpl(Text userSn, Text userId, const Text& reason);
    void Dispatch(std::function<void(AuthClient&)> step);

    std::shared_ptr<Bridge> m_bridge;
    std::shared_ptr<Auth::AuthInfo> m_info;
    Engine::Handle<MainThreadDispatcher> m_mainThreadDispatcher;
    LoginCallback m_loginResultCallback;
    LogoutCallback m_logoutResultCallback;
    ValidateCallback m_validateResultCallback;
    std::shared_ptr<const Auth::ValidateResult> m_validateResult;
};

}  // namespace Qavo::Sdk::Veyl
