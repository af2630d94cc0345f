#pragma once

#include "engine/Json.h"

#include <cstdint>
#include <string>

namespace Desktop {

// One call the platform SDK was asked, or one answer it delivered, as the SDK stand-in reports
// it: the page message it belongs to, the SDK method, and the call's arguments or the answer.
// Carries no token: every member named for a token reads "<redacted>".
struct PlatformCallRecord {
    enum class Phase { Call, Answer };

    std::uint64_t id = 0;  // the page message it belongs to; 0 for none
    std::string call;      // the SDK method: "login", "pay", "openPaymentURL", "loginEvent", ...
    Phase phase = Phase::Call;
    // The arguments by name, or the answer: {"callback":"onSuccess",...}.
    Engine::Json::Value data = Engine::Json::Value::object();
    // When the SDK reported it, ISO-8601 UTC with milliseconds: the record reaches the main
    // thread later, and after what the sandbox saw of the same call.
    std::string time;

    // From the stand-in's report: `phase` "call" or "answer", `data` the text of a JSON object.
    // Throws Engine::ArgumentException when either is something else.
    static PlatformCallRecord Read(std::uint64_t id, std::string call, const std::string& phase,
                                   const std::string& data, std::string time = {});
    static const char* PhaseName(Phase phase);

    // One line for people: `pay(paymentData={...}, token="<redacted>")` for a call,
    // `login answered onSuccess(token="<redacted>", newUserInSerivce=false)` for an answer.
    std::string Detail() const;
};

}  // namespace Desktop
