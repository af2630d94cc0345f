/*
 * Holds the fixed table of outcomes each endpoint can give and parses the command line form
 * against it. NamesOf and IsOutcome read the same table through Find, so the names listed in an
 * error message are the ones accepted.
 */
#include "sandbox/Outcome.h"

#include <array>
#include <charconv>
#include <stdexcept>

#include "sandbox/Fault.h"

namespace Sandbox {

namespace {

struct EndpointOutcomes {
    std::string_view endpoint;
    // Room for the longest list; shorter ones leave empty views at the end, which NamesOf skips.
    std::array<std::string_view, 4> names;
};

constexpr std::array<EndpointOutcomes, 3> OUTCOMES = {{
    {"login", {"cancelled", "banned"}},
    {"validate", {"expired"}},
    {"payment", {"declined", "pending-confirmed", "pending-cancelled", "refunded"}},
}};

const EndpointOutcomes* Find(std::string_view endpoint) {
    for (const auto& entry : OUTCOMES) {
        if (entry.endpoint == endpoint) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::string Outcome::NamesOf(std::string_view endpoint) {
    std::string names;
    if (const auto* entry = Find(endpoint)) {
        for (const auto name : entry->names) {
            if (!name.empty()) {
                names += (names.empty() ? "" : ", ") + std::string(name);
            }
        }
    }
    return names;
}

bool Outcome::IsOutcome(std::string_view endpoint, std::string_view name) {
    const auto* entry = Find(endpoint);
    // An empty name must be refused first: it would equal the unused slots, as in "login", which
    // fills two of four.
    if (entry == nullptr || name.empty()) {
        return false;
    }
    for (const auto known : entry->names) {
        if (known == name) {
            return true;
        }
    }
    return false;
}

std::pair<std::string, Outcome> Outcome::ParseSpec(std::string_view option) {
    const auto colon = option.find(':');
    // Without a colon substr(0, npos) takes the whole option, so "login" still gets the endpoint
    // checks before the missing name is reported.
    const auto endpoint = std::string(option.substr(0, colon));
    if (!Fault::IsEndpoint(endpoint)) {
        throw std::invalid_argument("Unknown outcome endpoint: " + endpoint);
    }
    const auto names = NamesOf(endpoint);
    if (names.empty()) {
        throw std::invalid_argument("The endpoint " + endpoint + " has no outcomes");
    }
    if (colon == std::string_view::npos) {
        throw std::invalid_argument("Outcome " + endpoint + " needs a name: one of " + names);
    }
    auto rest = option.substr(colon + 1);
    const auto second = rest.find(':');
    Outcome outcome;
    outcome.name = std::string(rest.substr(0, second));
    if (!IsOutcome(endpoint, outcome.name)) {
        throw std::invalid_argument("Unknown outcome of " + endpoint + ": \"" + outcome.name + "\" (use one of " +
                                    names + ")");
    }
    if (second != std::string_view::npos) {
        const auto count = rest.substr(second + 1);
        const auto* end = count.data() + count.size();
        const auto [ptr, ec] = std::from_chars(count.data(), end, outcome.count);
        // The number must fill the rest: "payment:declined:3" gives 3, while "3x", "3:4", "0" and
        // an empty count are refused. Leaving out the second colon keeps count at 0, which means
        // until cleared.
        if (count.empty() || ec != std::errc() || ptr != end || outcome.count < 1 || outcome.count > MAX_COUNT) {
            throw std::invalid_argument("Outcome count must be a number from 1 to " + std::to_string(MAX_COUNT) +
                                        ": " + std::string(count));
        }
    }
    return {endpoint, outcome};
}

}  // namespace Sandbox
