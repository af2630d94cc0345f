#pragma once

#include <atomic>
#include <string>
#include <utility>

#include "sandbox/HttpMessage.h"

namespace Sandbox {

// The checks a request passes before any route sees it. A loopback server that trusts any
// Host header can be read through DNS rebinding; a state-changing route that trusts any Origin
// can be driven by any page in a browser; a webhook delivery pointed back here would act with
// the sandbox's own authority.
class RequestGuards {
public:
    // `port` is read at each check: it is known only once the transport is bound.
    RequestGuards(std::string host, const std::atomic<int>& port) : m_host(std::move(host)), m_port(port) {}

    // No Host header, or this server's address by number or as localhost.
    bool IsOwnHost(const HttpRequest& request) const;
    // No Origin header, or this server's own origin.
    bool IsOwnOrigin(const HttpRequest& request) const;
    // Carries the marker the sandbox's webhook deliveries send.
    static bool IsDelivery(const HttpRequest& request);

private:
    std::string m_host;
    const std::atomic<int>& m_port;
};

}  // namespace Sandbox
