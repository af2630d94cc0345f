#pragma once

#include <string>

namespace Platform {

// The page asked for a link that the view does not load but the system's handler could open
// (mailto:, tel:, sms:, a web address for the browser). The view opens nothing itself: whoever
// knows which pages to trust decides.
struct SystemLinkRequest {
    std::string url;
    // The page the backend vouches the request comes from (its top document), or "" when it
    // cannot vouch for the frame that asked.
    std::string pageUrl;
    // Started by the player's tap or key press, not by script alone.
    bool userGesture = false;

    bool operator==(const SystemLinkRequest&) const = default;
};

}  // namespace Platform
