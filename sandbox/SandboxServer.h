#pragma once

#include <memory>
#include <string>

#include "sandbox/Fault.h"
#include "sandbox/JsonBody.h"
#include "sandbox/SandboxOptions.h"

namespace Sandbox {

// The local stand-in of the platform's servers, on 127.0.0.1. It listens from construction to
// destruction on a thread of its own; the destructor stops it and joins every worker.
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
    void Reset();
    Json Status() const;

    // Stops listening and joins; idempotent. Delayed answers are cut short.
    void Stop();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Sandbox
