#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace Sandbox {

// A platform-level answer chosen for one endpoint, for its next `count` calls (0: until cleared),
// so that a game can be tested against a player who cancels, a banned account or a declined card.
struct Outcome {
    std::string name;  // one of NamesOf(endpoint)
    int count = 0;
    // How long a "pending-..." payment stays pending after the player confirmed it.
    int delayMs = DEFAULT_DELAY_MS;

    bool operator==(const Outcome&) const = default;

    static constexpr int MAX_COUNT = 1000000;
    static constexpr int DEFAULT_DELAY_MS = 3000;
    static constexpr int MAX_DELAY_MS = 600000;

    // "cancelled, banned" for login; empty for an endpoint without outcomes.
    static std::string NamesOf(std::string_view endpoint);
    static bool IsOutcome(std::string_view endpoint, std::string_view name);

    // Parses "endpoint:name[:count]" (the command line form). Throws std::invalid_argument with a
    // message saying what is wrong.
    static std::pair<std::string, Outcome> ParseSpec(std::string_view option);
};

}  // namespace Sandbox
