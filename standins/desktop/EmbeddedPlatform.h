#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/Fault.h"
#include "sandbox/Outcome.h"

namespace Desktop {

// The platform the host runs against: the embedded sandbox on 127.0.0.1, or one already
// running (`--platform`).
class EmbeddedPlatform {
public:
    struct Settings {
        std::string webRoot;                  // served under /game
        std::optional<std::string> serveDir;  // the developer's game, served under /serve
        bool autoConfirm = false;
        std::string webhookSecret;  // "": a random one per run
        std::vector<std::string> callbackHosts;
        std::vector<std::pair<std::string, Sandbox::Fault>> faults;  // by endpoint, the last one counts
        std::vector<std::pair<std::string, Sandbox::Outcome>> outcomes;  // as faults
    };

    // Where Settings::serveDir appears on the sandbox's origin.
    static const char* const SERVE_PREFIX;

    // Starts the embedded sandbox. Throws when it cannot start or was not built in.
    static std::unique_ptr<EmbeddedPlatform> Start(const Settings& settings);
    static bool Available();

    virtual ~EmbeddedPlatform() = default;
    virtual std::string BaseUrl() const = 0;
    virtual std::string MerchantId() const = 0;
    virtual std::string ServiceId() const = 0;
    virtual std::string WebhookSecret() const = 0;
};

}  // namespace Desktop
