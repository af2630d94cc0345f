#include "sdk/AuthClient.h"

#include "sdk/bridge/Bridge.h"

#include <utility>

namespace Qavo::Sdk::Veyl {

AuthClient::AuthClient(std::shared_ptr<Bridge> bridge, Engine::Handle<MainThreadDispatcher> mainThreadDispatcher)
    : m_bridge(std::move(bridge)),
      m_info(std::make_shared<Auth::AuthInfo>()),
      m_mainThreadDispatcher(std::move(mainThreadDispatcher)) {}

void AuthClient::Dispatch(std::function<void(AuthClient&)> step) {
    // The client may be gone by the time a late platform answer reaches the main thread.
    std::weak_ptr<AuthClient> self = weak_from_this();
    m_mainThreadDispatcher->Add([self, step = std::move(step)] {
        if (auto client = self.lock()) {
            step(*client);
        }
    });
}

void AuthClient::Login(LoginCallback callback) {
    m_loginResultCallback = std::move(callback);
    std::weak_ptr<AuthClient> self = weak_from_this();
    m_bridge->Login([self](std::shared_ptr<const Auth::LoginResult> result) {
        if (auto client = self.lock()) {
            client->OnLoginCallback(std::move(result));
        }
    });
}

void AuthClient::Logout(LogoutCallback callback) {
    m_logoutResultCallback = std::move(callback);
    std::weak_ptr<AuthClient> self = weak_from_this();
    m_bridge->Logout([self](std::shared_ptr<const Auth::LogoutResult> result) {
        if (auto client = self.lock()) {
            client->OnLogoutCallback(std::move(result));
        }
    });
}

void AuthClient::Validate(ValidateCallback callback) {
    m_validateResultCallback = std::move(callback);
    if (m_validateResult) {
        if (auto pending = std::exchange(m_validateResultCallback, nullptr)) {
            pending(m_validateResult);
        }
        return;
    }
    std::weak_ptr<AuthClient> self = weak_from_this();
    m_bridge->Validate(m_info->Token(), [self](const Text& userSn, const Text& userId, const Text& reason) {
        if (auto client = self.lock()) {
            client->OnValidateRawCallback(userSn, userId, reason);
        }
    });
}

void AuthClient::OnLoginCallback(std::shared_ptr<const Auth::LoginResult> result) {
    Dispatch([result = std::move(result)](AuthClient& client) { client.OnLoginCallbackImpl(result); });
}

void AuthClient::OnLogoutCallback(std::shared_ptr<const Auth::LogoutResult> result) {
    Dispatch([result = std::move(result)](AuthClient& client) { client.OnLogoutCallbackImpl(result); });
}

void AuthClient::OnValidateRawCallback(Text userSn, Text userId, Text reason) {
    Dispatch([userSn = std::move(userSn), userId = std::move(userId),
              reason = std::move(reason)](AuthClient& client) mutable {
        client.OnValidateRawCallbackImpl(std::move(userSn), std::move(userId), reason);
    });
}

void AuthClient::OnLoginCallbackImpl(const std::shared_ptr<const Auth::LoginResult>& result) {
    if (!result->Exception()) {
        m_info->SetToken(result->Token());
        // A new sign-in may be another user, and an earlier failure may have been for want of one.
        m_validateResult.reset();
    }
    // The slot is emptied before the call, so that a callback which logs in again keeps the
    // callback of that new login.
    if (auto pending = std::exchange(m_loginResultCallback, nullptr)) {
        pending(result);
    }
}

void AuthClient::OnLogoutCallbackImpl(const std::shared_ptr<const Auth::LogoutResult>& result) {
    if (!result->Exception()) {
        m_info->SetToken(std::nullopt);
        m_info->SetUserId(std::nullopt);
        m_info->SetUserSn(std::nullopt);
        m_validateResult.reset();
    }
    if (auto pending = std::exchange(m_logoutResultCallback, nullptr)) {
        pending(result);
    }
}

void AuthClient::OnValidateRawCallbackImpl(Text userSn, Text userId, const Text& reason) {
    m_validateResult = std::make_shared<const Auth::ValidateResult>(std::move(userSn), std::move(userId), reason);
    if (!m_validateResult->Exception()) {
        m_info->SetUserId(m_validateResult->UserId());
        m_info->SetUserSn(m_validateResult->UserSn());
    }
    if (auto pending = std::exchange(m_validateResultCallback, nullptr)) {
        pending(m_validateResult);
    }
}

}  // namespace Qavo::Sdk::Veyl
