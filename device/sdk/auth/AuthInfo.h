#pragma once

#include "sdk/Text.h"

#include <utility>

namespace Qavo::Sdk::Veyl::Auth {

// The signed-in user as the auth client knows it. A plain holder; created empty.
class AuthInfo {
public:
    AuthInfo() = default;

    const Text& UserId() const { return m_userId; }
    const Text& UserSn() const { return m_userSn; }
    const Text& Token() const { return m_token; }

    void SetUserId(Text userId) { m_userId = std::move(userId); }
    void SetUserSn(Text userSn) { m_userSn = std::move(userSn); }
    void SetToken(Text token) { m_token = std::move(token); }

private:
    Text m_userId;
    Text m_userSn;
    Text m_token;
};

}  // namespace Qavo::Sdk::Veyl::Auth
