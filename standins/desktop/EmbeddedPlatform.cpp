/*
 * Translates the host's settings into sandbox options and wraps the resulting server behind the
 * EmbeddedPlatform interface. Start fills in the options and moves them into an EmbeddedSandbox,
 * whose server member is built from them. The caller owns the returned object, and the server
 * lives as long as it does.
 */
#include "desktop/EmbeddedPlatform.h"

#include "engine/Log.h"

#include "sandbox/SandboxServer.h"

#include <stdexcept>

namespace Desktop {

namespace {

class EmbeddedSandbox final : public EmbeddedPlatform {
public:
    // The copy in m_options has to be made before the move empties `options`. Members are
    // initialised in the order they are declared, so m_options must stay above m_server.
    explicit EmbeddedSandbox(Sandbox::SandboxOptions options) : m_options(options), m_server(std::move(options)) {}

    std::string BaseUrl() const override { return m_server.BaseUrl(); }
    std::string MerchantId() const override { return m_options.merchantId; }
    std::string ServiceId() const override { return m_options.serviceId; }
    // Asked of the server, because m_options still holds the empty string when a random secret was
    // wanted.
    std::string WebhookSecret() const override { return m_server.WebhookSecret(); }

private:
    Sandbox::SandboxOptions m_options;
    Sandbox::SandboxServer m_server;
};

}  // namespace

const char* const EmbeddedPlatform::SERVE_PREFIX = "/serve";

bool EmbeddedPlatform::Available() {
    return true;
}

std::unique_ptr<EmbeddedPlatform> EmbeddedPlatform::Start(const Settings& settings) {
    Sandbox::SandboxOptions options;
    options.autoConfirm = settings.autoConfirm;
    options.webhookSecret = settings.webhookSecret;
    options.callbackHosts = settings.callbackHosts;
    for (const auto& [endpoint, fault] : settings.faults) {
        options.faults[endpoint] = fault;
    }
    for (const auto& [endpoint, outcome] : settings.outcomes) {
        options.outcomes[endpoint] = outcome;
    }
    options.staticMounts.push_back(Sandbox::StaticMount{"/game", settings.webRoot});
    if (settings.serveDir) {
        options.staticMounts.push_back(Sandbox::StaticMount{SERVE_PREFIX, *settings.serveDir});
    }
    // Workers only run complete requests; slow or idle connections wait on the transport's
    // thread under the same limits and deadlines as the standalone sandbox.
    options.threads = 4;
    return std::make_unique<EmbeddedSandbox>(std::move(options));
}

}  // namespace Desktop
