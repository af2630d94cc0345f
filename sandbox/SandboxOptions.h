#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sandbox/Fault.h"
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
    std::map<std::string, Fault> faults;  // by endpoint name, see Fault::ENDPOINTS
    // Worker threads. httplib keeps a worker per open keep-alive connection, and a browser
    // plus the SDK hold several open at once.
    int threads = 32;
    // One line per request ("POST /api/auth/validate 200"); never bodies, which carry tokens.
    std::function<void(const std::string&)> logger;
};

}  // namespace Sandbox
