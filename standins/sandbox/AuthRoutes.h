#pragma once

#include <mutex>
#include <string>

#include "sandbox/ApiAdmission.h"
#include "sandbox/ApiAnswer.h"
#include "sandbox/OutcomeTable.h"
#include "sandbox/Router.h"
#include "sandbox/SandboxOptions.h"
#include "sandbox/SandboxState.h"

namespace Sandbox {

// Sign-in, sign-out and token validation, and the test account every sign-in can be made.
class AuthRoutes {
public:
    AuthRoutes(const SandboxOptions& options, SandboxState& state, const ApiAdmission& admission, OutcomeTable& outcomes)
        : m_options(options), m_state(state), m_admission(admission), m_outcomes(outcomes) {}

    // The platform's answers to the outcomes of login and validate.
    static constexpr int LOGIN_CANCELLED_CODE = 4001;
    static constexpr const char* LOGIN_CANCELLED = "Login cancelled by the player";
    static constexpr int ACCOUNT_BANNED_CODE = 4003;
    static constexpr const char* ACCOUNT_BANNED = "Account banned";
    static constexpr int TOKEN_EXPIRED_CODE = 401;
    static constexpr const char* TOKEN_EXPIRED = "Token expired";

    void AddTo(Router& router);

    // Every sign-in becomes this account ("" : the account each sign-in asks for).
    void SetAccount(const std::string& user);
    std::string Account() const;

    ApiAnswer Login(const HttpRequest& request);
    ApiAnswer Logout(const HttpRequest& request);
    ApiAnswer Validate(const HttpRequest& request);

private:
    const SandboxOptions& m_options;
    SandboxState& m_state;
    const ApiAdmission& m_admission;
    OutcomeTable& m_outcomes;
    mutable std::mutex m_accountMutex;
    std::string m_account;
};

}  // namespace Sandbox
