#pragma once

#include "sdk/Environment.h"
#include "sdk/Text.h"

#include <string_view>

namespace Qavo::Sdk::Veyl {

// The platform's endpoints for one environment. The only place where the two environment
// names are checked. The origins themselves are deployment settings of the build.
class PlatformEnvironment {
public:
    static constexpr std::string_view SANDBOX_ENVIRONMENT = "sandbox";
    static constexpr std::string_view PRODUCTION_ENVIRONMENT = "production";

    // Throws Engine::ArgumentException "Illegal environment parameter: <name>" for any name
    // but the two above (exact, case-sensitive), an absent one included.
    explicit PlatformEnvironment(const Text& environment);

    // Note the order: login page first, web origin last.
    void UpdateDomain(Text loginDomain, Text apiDomain, Text domain);

    bool isSandbox() const { return env == Environment::SANDBOX; }
    // Each getter logs the value it returns.
    const Text& getF2EDomain() const;
    const Text& getApiDomain() const;
    const Text& getLoginDomain() const;

private:
    Environment env;
    Text domain;       // web front-end origin
    Text apiDomain;    // HTTP API origin
    Text loginDomain;  // full address of the login page
};

}  // namespace Qavo::Sdk::Veyl
