/*
 * Works out the values the host falls back on when its options leave them open: platform ids,
 * portal address, configuration text, Java class path and web root. The last two are found from
 * the running executable's own location, first in an installed layout. Lookups on disk use error
 * codes, so a missing folder leads to the next choice and not to an exception.
 */
#include "desktop/HostDefaults.h"

#include "desktop/EmbeddedPlatform.h"

#include "engine/Json.h"
#include "sandbox/SandboxOptions.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace Desktop {

PlatformIds DefaultPlatformIds() {
    const Sandbox::SandboxOptions sandbox;
    return PlatformIds{sandbox.merchantId, sandbox.serviceId};
}

std::string PortalUrl(const HostOptions& options, const std::string& platformUrl) {
    // A served folder wins over a given portal address. The autopilot flag joins an existing
    // query: "index.html?a=1" gets "&autopilot=1", a plain "index.html" gets "?autopilot=1".
    std::string url = options.serveDir ? platformUrl + EmbeddedPlatform::SERVE_PREFIX + "/index.html"
                                       : options.portalUrl.value_or(platformUrl + "/game/sample-game/index.html");
    if (options.autoplay) {
        url += (url.find('?') == std::string::npos ? "?" : "&") + std::string("autopilot=1");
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

namespace {

std::filesystem::path Executable() {
    std::error_code error;
    // Gives an empty path when the link cannot be read; InstalledData is then relative to the
    // working directory.
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

// <prefix>/share/qavo for <prefix>/bin/qavo-host.
std::filesystem::path InstalledData() {
    return (Executable().parent_path().parent_path() / "share" / "qavo").lexically_normal();
}

}  // namespace

std::optional<std::string> DefaultJavaClassPath() {
    if (const char* given = std::getenv("QAVO_JAVA_CLASSPATH"); given && *given) {
        return std::nullopt;
    }
    std::error_code error;
    std::vector<std::string> jars;
    for (const auto& entry : std::filesystem::directory_iterator(InstalledData() / "java", error)) {
        if (entry.path().extension() == ".jar") {
            jars.push_back(entry.path().string());
        }
    }
    if (jars.empty()) {
        return std::nullopt;
    }
    // Directory order is unspecified, so sorting keeps the class path the same from run to run.
    std::sort(jars.begin(), jars.end());
    std::string path;
    for (const auto& jar : jars) {
        path += (path.empty() ? "" : ":") + jar;
    }
    return path;
}

std::string DefaultWebRoot() {
    std::error_code error;
    if (const auto installed = InstalledData() / "web";
        std::filesystem::exists(installed / "sample-game" / "index.html", error)) {
        return installed.string();
    }
    const auto exe = Executable();
    // Climbs from the executable's folder towards the root, which is not tried itself: for
    // /src/build/bin/qavo-host it tries /src/build/bin, /src/build and then /src.
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "web" / "sample-game" / "index.html", error)) {
            return (dir / "web").string();
        }
    }
    return "web";
}

}  // namespace Desktop
