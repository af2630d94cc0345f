#pragma once

#include "sandbox/FaultTable.h"
#include "sandbox/HttpServer.h"
#include "sandbox/Inspector.h"
#include "sandbox/Router.h"

namespace Sandbox {

// A platform API route under the fault set for its endpoint: a delay and a drop happen before
// the request is handled (a dropped one never reached the platform); a status or a malformed
// body replace the answer of a request handled as usual. The inspector shows each handled call.
class FaultRouting {
public:
    FaultRouting(const FaultTable& faults, Inspector& inspector) : m_faults(faults), m_inspector(inspector) {}

    // `route` is one of the router's API routes.
    HttpServer::Routing Route(const Router::Route& route) const;

private:
    const FaultTable& m_faults;
    Inspector& m_inspector;
};

}  // namespace Sandbox
