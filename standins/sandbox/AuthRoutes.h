#pragma once

#include <mutex>
#include <string>

#include "sandbox/ApiAdmission.h"
#include "sandbox/ApiAnswer.h"
#include "sandbox/Router.h"
#include "sandbox/SandboxOptions.h"
#include "sandbox/SandboxState.h"

namespace Sandbox {

// Sign-in, sign-out and token validation, and the test account every sign-in can be made.
class AuthRoutes {
public:
    AuthRoutes(const SandboxOptions& options, SandboxState& state, const ApiAdmission& admission)
        : m_options(options), m_state(state), m_admission(admission) {}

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
    mutable std::mutex m_accountMutex;
    std::string m_account;
};

}  // namespace Sandbox
