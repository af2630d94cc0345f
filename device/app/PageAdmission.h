#pragma once

#include "app/PageRoutes.h"
#include "app/PageTraffic.h"
#include "app/TrustedOrigins.h"

#include "engine/Json.h"

#include "platform/webview/Message.h"

#include <cstddef>
#include <string>

namespace AppShell {

// Decides whether a page message is a request the bridge takes: from a frame the view vouches
// for, of a trusted origin, naming a known method, with parameters that decode to one JSON
// object within the limits and a callback name that leads to a function of the page's own.
// Logs what it found, as it goes.
class PageAdmission {
public:
    // Parameters beyond these fail like any text that is not a JSON object.
    static constexpr std::size_t MAX_PARAMS_BYTES = 1024 * 1024;
    static constexpr std::size_t MAX_PARAMS_DEPTH = 64;

    struct Verdict {
        const PageRoutes::Route* route = nullptr;  // absent when refused
        Engine::Json::Value parameters;
        std::string callback;  // checked; empty when the request has none or the page gave none

        bool Admitted() const { return route != nullptr; }
    };

    // The origins are read at each message.
    explicit PageAdmission(const TrustedOrigins& trustedOrigins);

    // Fills in `record` (all but its id) with what the message is and, when refused, why.
    Verdict Judge(const Platform::Message& message, PageMessageRecord& record) const;

private:
    const TrustedOrigins& m_trustedOrigins;
};

}  // namespace AppShell
