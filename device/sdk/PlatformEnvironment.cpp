#include "sdk/PlatformEnvironment.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "sdk/SdkNames.h"

#include <string>
#include <utility>

// Deployment settings, given by the build (cmake/QavoSettings.cmake).
#if !defined(QAVO_PRODUCTION_WEB_ORIGIN) || !defined(QAVO_PRODUCTION_API_ORIGIN) || \
    !defined(QAVO_SANDBOX_WEB_ORIGIN) || !defined(QAVO_SANDBOX_API_ORIGIN) || !defined(QAVO_SDK_HOST_ORIGIN)
#error "The platform origins must be defined by the build"
#endif

namespace Qavo::Sdk::Veyl {
namespace {

std::string Prefix() {
    return "[" + std::string(SDK_OBJECT_NAME) + "] ";
}

void LogGetter(std::string_view name, const Text& value) {
    Engine::Log::Info(Prefix() + std::string(name) + " : " + ValueOr(value));
}

}  // namespace

PlatformEnvironment::PlatformEnvironment(const Text& environment) {
    if (environment == PRODUCTION_ENVIRONMENT) {
        env = Environment::PRODUCTION;
        domain = QAVO_PRODUCTION_WEB_ORIGIN;
        apiDomain = QAVO_PRODUCTION_API_ORIGIN;
        loginDomain = std::string(QAVO_SDK_HOST_ORIGIN) + "/login.html";
    } else if (environment == SANDBOX_ENVIRONMENT) {
        env = Environment::SANDBOX;
        domain = QAVO_SANDBOX_WEB_ORIGIN;
        apiDomain = QAVO_SANDBOX_API_ORIGIN;
        loginDomain = std::string(QAVO_SDK_HOST_ORIGIN) + "/login-sandbox.html";
    } else {
        throw Engine::ArgumentException("Illegal environment parameter: " + ValueOr(environment));
    }
}

void PlatformEnvironment::UpdateDomain(Text newLoginDomain, Text newApiDomain, Text newDomain) {
    loginDomain = std::move(newLoginDomain);
    apiDomain = std::move(newApiDomain);
    domain = std::move(newDomain);
    // Says PRODUCTION whatever the environment.
    Engine::Log::Info(Prefix() + "Update PRODUCTION Domain\n" + ValueOr(domain) + "\n" + ValueOr(apiDomain) + "\n" +
                      ValueOr(loginDomain));
}

const Text& PlatformEnvironment::getF2EDomain() const {
    LogGetter("getF2EDomain", domain);
    return domain;
}

const Text& PlatformEnvironment::getApiDomain() const {
    LogGetter("getApiDomain", apiDomain);
    return apiDomain;
}

const Text& PlatformEnvironment::getLoginDomain() const {
    LogGetter("getLoginDomain", loginDomain);
    return loginDomain;
}

}  // namespace Qavo::Sdk::Veyl
