#pragma once

#include "desktop/HostOptions.h"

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
// --autoplay it asks the page to play its session unattended.
std::string PortalUrl(const HostOptions& options, const std::string& platformUrl);

// The "qavo_conf" resource when no --config is given.
std::string DefaultConfig(const PlatformIds& ids);

// The folder holding web/ in a source tree: next to the executable's build folder, or above it.
std::string DefaultWebRoot();

}  // namespace Desktop
