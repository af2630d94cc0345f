#pragma once

#include <memory>
#include <string>

namespace Desktop {

// The platform the host runs against: the embedded sandbox on 127.0.0.1, or one already
// running (`--platform`).
class EmbeddedPlatform {
public:
    struct Settings {
        std::string webRoot;  // served under /game
        bool autoConfirm = false;
    };

    // Starts the embedded sandbox. Throws when it cannot start or was not built in.
    static std::unique_ptr<EmbeddedPlatform> Start(const Settings& settings);
    static bool Available();

    virtual ~EmbeddedPlatform() = default;
    virtual std::string BaseUrl() const = 0;
    virtual std::string MerchantId() const = 0;
    virtual std::string ServiceId() const = 0;
};

}  // namespace Desktop
