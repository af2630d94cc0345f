#include "E2eSupport.h"

namespace E2e {

std::unique_ptr<Sandbox::SandboxServer> StartSandbox() {
    Sandbox::SandboxOptions options;
    options.staticMounts.push_back({"/e2e", SOURCE + "/tests/e2e/pages"});
    options.staticMounts.push_back({"/game", SOURCE + "/web"});
    return std::make_unique<Sandbox::SandboxServer>(options);
}

std::string Dump(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

}  // namespace E2e
