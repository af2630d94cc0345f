#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Sandbox {

// A misbehaviour injected into one endpoint, so that clients can be tested against a platform
// that is slow, failing, garbled or gone.
struct Fault {
    int delayMs = 0;         // wait this long before answering
    int status = 0;          // non-zero: answer this HTTP status with the usual body
    bool malformed = false;  // answer a body that is not JSON
    bool drop = false;       // close the connection without an answer

    bool IsNone() const { return delayMs == 0 && status == 0 && !malformed && !drop; }
    bool operator==(const Fault&) const = default;

    // The longest delay accepted; keeps a stopping server from waiting long on a fault.
    static constexpr int MAX_DELAY_MS = 60000;

    // One of API_ENDPOINTS' names.
    static bool IsEndpoint(std::string_view name);

    // Checks the values; an empty text when they are acceptable, else what is wrong.
    std::string Problem() const;

    // Parses "endpoint:delay=500,status=503,malformed,drop" (the command line form). Throws
    // std::invalid_argument with a message saying what is wrong.
    static std::pair<std::string, Fault> ParseSpec(std::string_view option);
};

}  // namespace Sandbox
