/*
 * Declares the handler class for the control API, which reaches the rest of the sandbox only
 * through references. AddTo connects it to a router, the private route methods each answer one
 * kind of request, and Status and Reset are public so that they can also be called without a
 * request.
 */
#pragma once

#include <atomic>

#include "sandbox/AuthRoutes.h"
#include "sandbox/FaultTable.h"
#include "sandbox/OutcomeTable.h"
#include "sandbox/Inspector.h"
#include "sandbox/Router.h"
#include "sandbox/SandboxState.h"
#include "sandbox/Webhooks.h"

namespace Sandbox {

// The control API and the dashboard: faults, auto-confirm, the test account, expiring tokens,
// a reset, and the status they all show.
class ControlRoutes {
public:
    // Only references are stored, so the objects passed in must outlive this one.
    ControlRoutes(SandboxState& state, FaultTable& faults, OutcomeTable& outcomes, std::atomic<bool>& autoConfirm, AuthRoutes& auth,
                  Inspector& inspector, Webhooks& webhooks)
        : m_state(state),
          m_faults(faults),
          m_outcomes(outcomes),
          m_autoConfirm(autoConfirm),
          m_auth(auth),
          m_inspector(inspector),
          m_webhooks(webhooks) {}

    void AddTo(Router& router);

    Json Status() const;
    void Reset();

private:
    HttpResponse SetFaultRoute(const HttpRequest& request);
    HttpResponse SetOutcomeRoute(const HttpRequest& request);
    HttpResponse ClearOutcomeRoute(const HttpRequest& request);
    HttpResponse SetAutoConfirmRoute(const HttpRequest& request);
    HttpResponse SetAccountRoute(const HttpRequest& request);
    HttpResponse ExpireRoute(const HttpRequest& request);

    SandboxState& m_state;
    FaultTable& m_faults;
    OutcomeTable& m_outcomes;
    // Shared with code outside this class; being atomic, it can be read and set from different
    // threads without a lock.
    std::atomic<bool>& m_autoConfirm;
    AuthRoutes& m_auth;
    Inspector& m_inspector;
    Webhooks& m_webhooks;
};

}  // namespace Sandbox
