#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "sandbox/ApiAdmission.h"
#include "sandbox/ApiAnswer.h"
#include "sandbox/Inspector.h"
#include "sandbox/OutcomeTable.h"
#include "sandbox/Router.h"
#include "sandbox/SandboxState.h"
#include "sandbox/Webhooks.h"

namespace Sandbox {

// Creating a payment, its JSON, its page and result page, and settling it from the page.
class PaymentRoutes {
public:
    // Runs a task `delayMs` later on the server's own timers; one still waiting at shutdown never runs.
    using Later = std::function<void(int delayMs, std::function<void()> task)>;

    PaymentRoutes(SandboxState& state, const ApiAdmission& admission, const std::atomic<bool>& autoConfirm,
                  Inspector& inspector, Webhooks& webhooks, OutcomeTable& outcomes,
                  std::function<std::string()> baseUrl, Later later)
        : m_state(state),
          m_admission(admission),
          m_autoConfirm(autoConfirm),
          m_inspector(inspector),
          m_webhooks(webhooks),
          m_outcomes(outcomes),
          m_baseUrl(std::move(baseUrl)),
          m_later(std::move(later)) {}

    PaymentRoutes(const PaymentRoutes&) = delete;
    PaymentRoutes& operator=(const PaymentRoutes&) = delete;

    void AddTo(Router& router);

    static constexpr const char* PAYMENT_DECLINED = "Payment declined";

    ApiAnswer CreatePayment(const HttpRequest& request);

private:
    HttpResponse PaymentJson(const HttpRequest& request) const;
    HttpResponse PaymentPage(const HttpRequest& request) const;
    HttpResponse ResultPage(const HttpRequest& request) const;
    HttpResponse Settle(const HttpRequest& request, PaymentStatus status);
    // A confirmed payment of a "pending-..." outcome: settled on a timer after its delay.
    bool SettleLater(const PaymentRecord& payment);
    void Finish(const std::string& id, PaymentStatus status);

    SandboxState& m_state;
    const ApiAdmission& m_admission;
    const std::atomic<bool>& m_autoConfirm;
    Inspector& m_inspector;
    Webhooks& m_webhooks;
    OutcomeTable& m_outcomes;
    std::function<std::string()> m_baseUrl;
    Later m_later;
    std::mutex m_laterMutex;
    std::set<std::string> m_settlingLater;
};

}  // namespace Sandbox
