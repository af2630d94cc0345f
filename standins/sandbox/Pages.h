#pragma once

#include <string>
#include <vector>

#include "sandbox/JsonBody.h"
#include "sandbox/Records.h"

namespace Sandbox {

// The sandbox's HTML: the payment page, its result page, the dashboard and the inspector.
// Every value from a client is escaped.
class Pages {
public:
    // Confirm and cancel are plain form posts, so the page works without script; with
    // `autoConfirm` a pending payment's page submits the confirm form as soon as it loads.
    static std::string PaymentPage(const PaymentRecord& payment, bool autoConfirm);
    static std::string ResultPage(const PaymentRecord& payment);
    static std::string NotFoundPage();
    // The dashboard: its controls and the live part, from the status JSON (which holds no
    // tokens), with the webhook signing secret and the callback hosts allowed beside loopback.
    static std::string Dashboard(const Json& status, const std::string& webhookSecret,
                                 const std::vector<std::string>& callbackHosts);
    // The part of the dashboard that refreshes itself.
    static std::string DashboardLive(const Json& status);
    static std::string InspectorPage();

    static std::string StatusName(PaymentStatus status);
    // An amount as money: "0.99 USD" (no minor unit for the currencies that have none).
    static std::string Money(double amount, const std::string& currency);
    // The total as "12.50 USD".
    static std::string Amount(const PaymentRecord& payment);
    // Milliseconds since 1970 as "2026-12-30 19:30:00 UTC".
    static std::string ReadableTime(std::int64_t ms);
};

}  // namespace Sandbox
