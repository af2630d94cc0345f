#pragma once

#include <string>

#include "sandbox/HttpServer.h"
#include "sandbox/StaticFiles.h"

namespace Sandbox {

// GET requests for the mounted directories' files, with byte ranges and no caching.
class StaticRoutes {
public:
    explicit StaticRoutes(const StaticFiles& files) : m_files(files) {}

    // The handler for a path under a mount; empty when no mount holds it.
    HttpServer::Handler Find(const std::string& path) const;

private:
    const StaticFiles& m_files;
};

}  // namespace Sandbox
