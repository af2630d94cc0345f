#pragma once

#include "app/PageTraffic.h"
#include "app/TrustedOrigins.h"

#include "platform/webview/SystemLinkRequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace AppShell {

// Which links a page may hand to the system's handler, and how often: a link opens another app
// over the game, so only the trusted page's top document may ask, on the player's tap, and at
// most about once a second, however many frames or messages ask.
class SystemLinkGate {
public:
    static constexpr double MIN_SECONDS_BETWEEN_LINKS = 1.0;

    struct Verdict {
        PageRefusal refusal = PageRefusal::None;  // None: open it (counted as opened)
        std::string reason;
        std::string advice;
    };

    // A link the page navigated to; `now` in seconds on the frame clock.
    Verdict Judge(const Platform::SystemLinkRequest& request, const TrustedOrigins& trusted, double now);
    // The link of an "openExternalBrowser" message, which was already found to be the trusted
    // page's own; a message carries no gesture.
    Verdict JudgeExternalBrowser(std::string_view url, double now);

private:
    Verdict Pace(const std::string& shown, double now);

    std::optional<double> m_lastOpened;
};

}  // namespace AppShell
