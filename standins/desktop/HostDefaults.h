#pragma once

#include "desktop/HostOptions.h"

#include <optional>
#include <string>

namespace Desktop {

// The merchant and service the host's default "qavo_conf" names: the sandbox's own.
struct PlatformIds {
    std::string merchantId;
    std::string serviceId;
};
PlatformIds DefaultPlatformIds();

// The page the app shell opens: the served folder's index.html, --portal, else the sample game
// on the platform; with
// --autoplay it asks the page to steer its basket itself (the session is the host's script).
std::string PortalUrl(const HostOptions& options, const std::string& platformUrl);

// The "qavo_conf" resource when no --config is given.
std::string DefaultConfig(const PlatformIds& ids);

// The web client and the sample game: <prefix>/share/qavo/web when the host is installed, else
// web/ of the source tree the executable was built in (next to its build folder, or above it).
std::string DefaultWebRoot();

// The installed jars (<prefix>/share/qavo/java/*.jar, ':'-separated); absent when the host runs
// from its build tree, whose jars the JVM finds itself, or QAVO_JAVA_CLASSPATH names them.
std::optional<std::string> DefaultJavaClassPath();

}  // namespace Desktop
