#pragma once

#include <string>

#include "sandbox/JsonBody.h"
#include "sandbox/Records.h"

namespace Sandbox {

// The sandbox's HTML: the payment page, its result page and the dashboard. Every value from
// a client is escaped.
class Pages {
public:
    // Confirm and cancel are plain form posts, so the page works without script; with
    // `autoConfirm` a pending payment's page submits the confirm form as soon as it loads.
    static std::string PaymentPage(const PaymentRecord& payment, bool autoConfirm);
    static std::string ResultPage(const PaymentRecord& payment);
    static std::string NotFoundPage();
    // Renders the status JSON (which holds no tokens).
    static std::string Dashboard(const Json& status, bool autoConfirm);

    static std::string StatusName(PaymentStatus status);
    // The total as "12.50 USD".
    static std::string Amount(const PaymentRecord& payment);
};

}  // namespace Sandbox
