/*
 * Records analytics events in the shared sandbox state through two handlers that AddTo puts on the
 * router. Event takes a fixed set of names from a game and ties the record to a player when the
 * token names one. Track takes free-form names from a caller that holds the service token, and
 * stores the whole body. Both go through ApiAdmission before they look at their own members, and
 * nothing is stored for a refused request.
 */
#include "sandbox/AnalyticsRoutes.h"

#include <algorithm>
#include <vector>

#include "sandbox/RequestReaders.h"
#include "sandbox/Responses.h"

namespace Sandbox {

namespace {

using namespace RequestReaders;
using Responses::Answer;
using Responses::EXCEPTION_CODE;

// Matched exactly, case included: "login" is recorded, "Login" is refused as unknown.
const std::vector<std::string> EVENT_NAMES = {"completedRegistration", "login", "stepCompletion", "tutorialCompletion",
                                              "levelAchieved"};

// Gathers the differing bits of every byte pair instead of stopping at the first mismatch, so the
// time taken does not tell where two texts of equal length differ: "ab" and "ac" leave diff at 1.
bool ConstantTimeEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

}  // namespace

// The handlers capture this object, so it must outlive the router's use of them.
void AnalyticsRoutes::AddTo(Router& router) {
    router.AddApi("event", [this](const HttpRequest& request) { return Event(request); });
    router.AddApi("track", [this](const HttpRequest& request) { return Track(request); });
}

ApiAnswer AnalyticsRoutes::Event(const HttpRequest& request) {
    ApiAdmission::Rules rules;
    // The ids are still checked, by the rules' default, but a missing or unknown token does not
    // refuse the event.
    rules.withData = false;
    rules.token = ApiAdmission::Rules::Token::Optional;
    const auto admitted = m_admission.Admit(request, rules);
    if (!admitted) {
        return ApiAnswer::Refused(admitted.Problem());
    }
    const auto& body = admitted->body;
    const auto event = TextMember(body, "event");
    if (std::find(EVENT_NAMES.begin(), EVENT_NAMES.end(), event) == EVENT_NAMES.end()) {
        return ApiAnswer::Refused(Answer(-1, "Unknown event"));
    }
    // Absent and null params both pass and are stored as {}; an array or a plain value is refused.
    const auto params = body.find("params");
    if (params != body.end() && !params->is_null() && !params->is_object()) {
        return ApiAnswer::Refused(Answer(EXCEPTION_CODE, MALFORMED));
    }
    // An event from a signed-in player is recorded under them.
    const auto& user = admitted->user;
    m_state.AddEvent(Json{{"event", event},
                          {"userSn", user ? Json(user->userSn) : Json(nullptr)},
                          {"params", params == body.end() || params->is_null() ? Json::object() : *params},
                          {"time", SandboxState::NowMs()}});
    return {Answer(0, "OK"), 200, event + " recorded" + (user ? " for userSn " + user->userSn : std::string())};
}

ApiAnswer AnalyticsRoutes::Track(const HttpRequest& request) {
    // Checked before the body is read, so a caller without the service token learns nothing about
    // its JSON.
    if (!ConstantTimeEquals(request.Header("authorization"), "Bearer " + m_options.serviceToken)) {
        return ApiAnswer::Refused(Answer(401, "Unauthorized"), 401);
    }
    ApiAdmission::Rules rules;
    rules.withData = false;
    rules.checkIds = false;
    rules.malformedCode = 400;
    // Not const, because the body is moved into the state at the end.
    auto admitted = m_admission.Admit(request, rules);
    if (!admitted) {
        return ApiAnswer::Refused(admitted.Problem(), 400);
    }
    const auto name = admitted->body.find("eventName");
    if (name == admitted->body.end() || !name->is_string() || name->get<std::string>().empty()) {
        return ApiAnswer::Refused(Answer(400, "eventName is required"), 400);
    }
    if (JsonBody::HasControlCharacter(name->get<std::string>())) {
        return ApiAnswer::Refused(Answer(400, "Invalid eventName"), 400);
    }
    // Copied before the move below, which leaves the iterator's body unfit to read.
    const auto eventName = name->get<std::string>();
    m_state.AddTrack(std::move(admitted->body));
    return {Answer(0, "OK"), 200, eventName + " recorded"};
}

}  // namespace Sandbox
