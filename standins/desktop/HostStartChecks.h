#pragma once

#include "desktop/HostDefaults.h"
#include "desktop/HostOptions.h"
#include "desktop/HostStartError.h"

#include "engine/Json.h"

#include <string>
#include <vector>

namespace Desktop {

// What the options name, read and checked before anything starts; each failure a HostStartError
// that names the option to mend.
class HostStartChecks {
public:
    // The whole file; `what` and `option` name it in the error.
    static std::string ReadFile(const std::string& path, const std::string& what, const std::string& option);
    // The web root, the --serve folder and its index.html, for the embedded sandbox.
    static void CheckPlatformFolders(const HostOptions& options, const std::string& webRoot);
    static void CheckResourceFolder(const std::string& folder);
    // The SDK's config: the --config file, checked, or the sandbox's defaults; with --pay-timeout.
    static std::string Config(const HostOptions& options, const PlatformIds& ids);
    // The lines of the --expect recording.
    static std::vector<Engine::Json::Value> ReadExpected(const std::string& file);
};

}  // namespace Desktop
