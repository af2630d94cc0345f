// A game server's test against the sandbox platform alone: a sandbox on loopback with a known
// webhook secret, as the server under test would be pointed at it.
#include "sandbox/SandboxServer.h"

#include <cstdio>

int main() {
    Sandbox::SandboxOptions options;
    options.webhookSecret = "ci-secret";
    Sandbox::SandboxServer sandbox(options);
    const bool listening = sandbox.BaseUrl().rfind("http://127.0.0.1:", 0) == 0;
    std::printf("%s\n", listening ? "sandbox listening" : "no sandbox");
    std::printf("%s\n", sandbox.WebhookSecret().c_str());
    return 0;
}
