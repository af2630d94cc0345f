#pragma once

#include <array>
#include <string_view>

namespace Sandbox {

// The platform API the SDK calls. The fault names, the routes and the inspector's call names
// all come from this one table.
struct ApiEndpoint {
    std::string_view name;  // as faults name it: the control API, the command line
    std::string_view path;  // POST
    std::string_view call;  // as the inspector names the platform call
};

inline constexpr std::array<ApiEndpoint, 6> API_ENDPOINTS = {{
    {"login", "/api/sandbox/login", "login"},
    {"logout", "/api/sandbox/logout", "logout"},
    {"validate", "/api/auth/validate", "validate"},
    {"payment", "/api/payment/create", "pay"},
    {"event", "/api/analytics/event", "record"},
    {"track", "/cps/track", "track"},
}};

}  // namespace Sandbox
