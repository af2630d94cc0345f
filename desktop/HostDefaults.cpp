/*
 * Works out what the host uses where the options leave it open: the ids, the portal address, the
 * config text and the web folder.
 */
#include "desktop/HostDefaults.h"

#include "desktop/EmbeddedPlatform.h"

#include "engine/Json.h"
#include "sandbox/SandboxOptions.h"

#include <filesystem>

namespace Desktop {

PlatformIds DefaultPlatformIds() {
    const Sandbox::SandboxOptions sandbox;
    return PlatformIds{sandbox.merchantId, sandbox.serviceId};
}

std::string PortalUrl(const HostOptions& options, const std::string& platformUrl) {
    // serveDir wins over portalUrl, which wins over the sample game.
    std::string url = options.serveDir ? platformUrl + EmbeddedPlatform::kServePrefix + "/index.html"
                                       : options.portalUrl.value_or(platformUrl + "/game/sample-game/index.html");
    if (options.autoplay) {
        // "/a" becomes "/a?autoplay=1", while "/a?x=1" becomes "/a?x=1&autoplay=1".
        url += (url.find('?') == std::string::npos ? "?" : "&") + std::string("autoplay=1");
    }
    return url;
}

std::string DefaultConfig(const PlatformIds& ids) {
    Engine::Json::Value value = Engine::Json::Value::object();
    value["merchantId"] = ids.merchantId;
    value["serviceId"] = ids.serviceId;
    value["environment"] = "sandbox";
    value["languageCode"] = "";
    value["hideLogo"] = false;
    return Engine::Json::Dump(value);
}

std::string DefaultWebRoot() {
    std::error_code error;
    // A failed read leaves exe empty, so the loop is skipped and the relative "web" is returned.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        // Passing error keeps a folder that cannot be read from throwing.
        if (std::filesystem::exists(dir / "web" / "sample-game" / "index.html", error)) {
            return (dir / "web").string();
        }
    }
    return "web";
}

}  // namespace Desktop
