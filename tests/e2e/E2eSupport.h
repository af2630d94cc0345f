#pragma once

#include "sandbox/SandboxServer.h"

#include <memory>
#include <string>
#include <vector>

namespace E2e {

// The source tree, for the test pages and the web client.
inline const std::string SOURCE = QAVO_SOURCE_DIR;

// A sandbox on loopback serving the test pages under /e2e and the web client under /game.
std::unique_ptr<Sandbox::SandboxServer> StartSandbox();

// The host's lines, one a line, for a failure message.
std::string Dump(const std::vector<std::string>& lines);

// A loopback port that nothing listens on.
int ClosedPort();

}  // namespace E2e
