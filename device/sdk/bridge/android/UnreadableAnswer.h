#pragma once

#include <string>
#include <string_view>

namespace Qavo::Sdk::Veyl::Android {

// The failure message of a platform answer that the proxies cannot read (an argument of the
// wrong kind, a missing or foreign answer object): the call fails with it, once, instead of
// throwing back into the platform's thread and leaving the caller unanswered.
inline std::string UnreadableAnswer(std::string_view method, const std::string& why) {
    return "The platform's answer could not be read (" + std::string(method) + "): " + why;
}

}  // namespace Qavo::Sdk::Veyl::Android
