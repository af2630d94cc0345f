#pragma once

#include <string>

#include "sandbox/ApiAdmission.h"
#include "sandbox/ApiAnswer.h"
#include "sandbox/Router.h"
#include "sandbox/SandboxOptions.h"
#include "sandbox/SandboxState.h"

namespace Sandbox {

// The analytics events a game records and the custom events its server tracks.
class AnalyticsRoutes {
public:
    AnalyticsRoutes(const SandboxOptions& options, SandboxState& state, const ApiAdmission& admission)
        : m_options(options), m_state(state), m_admission(admission) {}

    void AddTo(Router& router);

    ApiAnswer Event(const HttpRequest& request);
    ApiAnswer Track(const HttpRequest& request);

private:
    const SandboxOptions& m_options;
    SandboxState& m_state;
    const ApiAdmission& m_admission;
};

}  // namespace Sandbox
