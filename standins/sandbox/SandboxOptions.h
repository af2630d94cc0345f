#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sandbox/Fault.h"
#include "sandbox/Outcome.h"
#include "sandbox/HttpMessage.h"
#include "sandbox/StaticFiles.h"

namespace Sandbox {

struct SandboxOptions {
    int port = 0;  // 0: an ephemeral port
    std::string merchantId = "sandbox-merchant";
    std::string serviceId = "sandbox-service";
    std::string serviceToken = "sandbox-service-token";  // the bearer token cps/track accepts
    bool autoConfirm = false;
    bool productionCodes = false;  // validation success answers 200 instead of 0
    std::vector<StaticMount> staticMounts;
    std::map<std::string, Fault> faults;  // by endpoint name, see API_ENDPOINTS
    std::map<std::string, Outcome> outcomes;  // by endpoint name
    // Workers that run handlers. Connections cost no worker while they are read or idle.
    int threads = 8;
    HttpLimits limits;
    std::size_t keptRecords = 1000;  // payments, events and records of each kind
    // Payment outcomes to callbackUrl: the signing secret ("" = a random one per run), the
    // hosts beside loopback that may be called, and the retries.
    std::string webhookSecret;
    std::vector<std::string> callbackHosts;
    int webhookAttempts = 5;
    int webhookFirstRetryMs = 1000;
    // One line per request ("POST /api/auth/validate 200"); never bodies, which carry tokens.
    std::function<void(const std::string&)> logger;
};

}  // namespace Sandbox
