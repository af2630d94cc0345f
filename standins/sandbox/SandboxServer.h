#pragma once

#include <memory>
#include <string>

#include "sandbox/Fault.h"
#include "sandbox/JsonBody.h"
#include "sandbox/Result.h"
#include "sandbox/SandboxOptions.h"

namespace Sandbox {

// The local stand-in of the platform's servers, on 127.0.0.1. It listens from construction to
// destruction on threads of its own; the destructor stops it and joins them.
class SandboxServer {
public:
    // Binds and starts. Throws std::invalid_argument for bad options and std::runtime_error
    // when the port cannot be bound.
    explicit SandboxServer(SandboxOptions options = {});
    ~SandboxServer();

    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:<port>", without a trailing slash.
    std::string BaseUrl() const;

    // The control API's operations, for embedding hosts and tests.
    void SetFault(const std::string& endpoint, const Fault& fault);
    void ClearFaults();
    void SetAutoConfirm(bool on);
    bool AutoConfirm() const;
    // Every sign-in becomes this test account ("" : the account each sign-in asks for).
    void SetAccount(const std::string& user);
    // Ends the user's live tokens and says how many; fails with "Unknown user".
    Result<int> ExpireTokens(const std::string& userSn);
    void Reset();
    Json Status() const;
    // The key that signs payment outcomes sent to callback URLs.
    std::string WebhookSecret() const;

    // Stops listening and joins; idempotent. Delayed answers are cut short.
    void Stop();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Sandbox
