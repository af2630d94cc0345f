/*
 * Turns the command line form of a fault into a Fault and checks its values. ParseSpec splits the
 * text at the colon and the commas, ApplySetting fills in one field per setting, and Problem
 * checks the ranges at the end. Text that cannot be parsed ends in std::invalid_argument, while
 * Problem only returns a message, so it also serves callers that do not want an exception.
 */
#include "sandbox/Fault.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "sandbox/Endpoints.h"

namespace Sandbox {

namespace {

// The whole text must be a number that fits an int: "12x", "" and "99999999999" all throw. "-5" is
// parsed, and is refused later by Fault::Problem.
int ParseInt(std::string_view text, std::string_view what) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        throw std::invalid_argument("Fault " + std::string(what) + " is not a number: " + std::string(text));
    }
    return value;
}

bool ParseFlag(std::string_view text, std::string_view what) {
    // An empty value counts as true, so that a bare "drop" means the same as "drop=true".
    if (text.empty() || text == "true" || text == "1") {
        return true;
    }
    if (text == "false" || text == "0") {
        return false;
    }
    throw std::invalid_argument("Fault " + std::string(what) + " must be true or false: " + std::string(text));
}

// Without an equals sign the key is the whole setting and the value is empty, which suits a flag
// but makes ParseInt throw for a bare "delay". A setting given twice keeps the last value.
void ApplySetting(Fault& fault, std::string_view setting) {
    const auto equals = setting.find('=');
    const auto key = setting.substr(0, equals);
    const auto value = equals == std::string_view::npos ? std::string_view() : setting.substr(equals + 1);
    if (key == "delay" || key == "delayMs") {
        fault.delayMs = ParseInt(value, "delay");
    } else if (key == "status") {
        fault.status = ParseInt(value, "status");
    } else if (key == "malformed") {
        fault.malformed = ParseFlag(value, "malformed");
    } else if (key == "drop") {
        fault.drop = ParseFlag(value, "drop");
    } else {
        throw std::invalid_argument("Unknown fault setting: " + std::string(key));
    }
}

}  // namespace

bool Fault::IsEndpoint(std::string_view name) {
    return std::any_of(API_ENDPOINTS.begin(), API_ENDPOINTS.end(),
                       [name](const ApiEndpoint& endpoint) { return endpoint.name == name; });
}

std::string Fault::Problem() const {
    if (delayMs < 0 || delayMs > MAX_DELAY_MS) {
        return "delayMs must be between 0 and " + std::to_string(MAX_DELAY_MS);
    }
    // 0 means that no status is forced, so it is accepted although it lies outside the range.
    if (status != 0 && (status < 200 || status > 599)) {
        return "status must be 0 or an HTTP status from 200 to 599";
    }
    return {};
}

std::pair<std::string, Fault> Fault::ParseSpec(std::string_view option) {
    const auto colon = option.find(':');
    const auto endpoint = std::string(option.substr(0, colon));
    if (!IsEndpoint(endpoint)) {
        throw std::invalid_argument("Unknown fault endpoint: " + endpoint);
    }
    Fault fault;
    if (colon != std::string_view::npos) {
        auto rest = option.substr(colon + 1);
        // With "login:delay=500,drop" the loop applies "delay=500", then "drop", and ends when
        // nothing is left. A comma at the very end is accepted, but an empty setting between two
        // commas throws as unknown.
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            ApplySetting(fault, rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    if (const auto problem = fault.Problem(); !problem.empty()) {
        throw std::invalid_argument("Fault " + endpoint + ": " + problem);
    }
    return {endpoint, fault};
}

}  // namespace Sandbox
