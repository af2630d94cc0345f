/*
 * Serves the sandbox's control endpoints and its dashboard pages. AddTo registers one lambda per
 * route, and each lambda changes or reports the state that the other parts of the sandbox work
 * from. The setters check a request before they store anything from it, so a refused request
 * leaves the settings as they were. Status gathers the current values into one JSON object, which
 * /api/status returns and both dashboard pages are built from. Nothing is stored in this class
 * itself: it works on the objects handed to its constructor.
 */
#include "sandbox/ControlRoutes.h"

#include "sandbox/Pages.h"
#include "sandbox/RequestReaders.h"
#include "sandbox/Responses.h"

namespace Sandbox {

using namespace RequestReaders;
using namespace Responses;

// The lambdas capture `this`, so this object must outlive the router they are added to.
void ControlRoutes::AddTo(Router& router) {
    router.Add("GET", "/api/status", [this](const HttpRequest&) { return JsonResponse(Status()); });
    router.Add("GET", "/", [this](const HttpRequest&) {
        return HtmlResponse(Pages::Dashboard(Status(), m_webhooks.Secret(), m_webhooks.AllowedHosts()));
    });
    router.Add("GET", "/dashboard/live",
               [this](const HttpRequest&) { return HtmlResponse(Pages::DashboardLive(Status())); });
    router.Add("POST", "/api/control/faults", [this](const HttpRequest& request) { return SetFaultRoute(request); });
    router.Add("DELETE", "/api/control/faults", [this](const HttpRequest&) {
        m_faults.Clear();
        return Ok();
    });
    router.Add("POST", "/api/control/outcome",
               [this](const HttpRequest& request) { return SetOutcomeRoute(request); });
    router.Add("DELETE", "/api/control/outcome",
               [this](const HttpRequest& request) { return ClearOutcomeRoute(request); });
    router.Add("POST", "/api/control/auto-confirm",
               [this](const HttpRequest& request) { return SetAutoConfirmRoute(request); });
    router.Add("POST", "/api/control/account", [this](const HttpRequest& request) { return SetAccountRoute(request); });
    router.Add("POST", "/api/control/expire", [this](const HttpRequest& request) { return ExpireRoute(request); });
    // The body, if any, is not read: the docs show a reset without one.
    router.Add("POST", "/api/control/reset", [this](const HttpRequest&) {
        Reset();
        return Ok();
    });
}

// The parts are read one after another with no lock over them together, so a change made meanwhile
// can show in one part of the result and not in another.
Json ControlRoutes::Status() const {
    auto status = m_state.Status();
    // The state's `dropped` object is taken out, given the webhooks' count and put back, so that
    // the drop counts of both sources stand under one key.
    auto dropped = status["dropped"];
    status.erase("dropped");
    status["deliveries"] = m_webhooks.Deliveries();
    dropped["deliveries"] = m_webhooks.Dropped();
    status["dropped"] = std::move(dropped);
    status["autoConfirm"] = m_autoConfirm.load();
    // A game server under test checks the outcomes it is sent with this.
    status["webhookSecret"] = m_webhooks.Secret();
    status["callbackHosts"] = m_webhooks.AllowedHosts();
    const auto account = m_auth.Account();
    // No account is shown as null, so that a reader need not treat an empty text specially.
    status["account"] = account.empty() ? Json(nullptr) : Json(account);
    Json faults = Json::object();
    for (const auto& [endpoint, fault] : m_faults.All()) {
        faults[endpoint] = Json{
            {"delayMs", fault.delayMs}, {"status", fault.status}, {"malformed", fault.malformed}, {"drop", fault.drop}};
    }
    status["faults"] = std::move(faults);
    Json outcomes = Json::object();
    for (const auto& [endpoint, outcome] : m_outcomes.All()) {
        // A count that is not positive is shown as null. Such a count cannot be asked for through
        // SetOutcomeRoute, which accepts 1 and up.
        outcomes[endpoint] = Json{{"outcome", outcome.name},
                                  {"remaining", outcome.count > 0 ? Json(outcome.count) : Json(nullptr)}};
        // rfind from position 0 is a prefix test. The delay is shown only for names that begin
        // with "pending-", though SetOutcomeRoute accepts a delay with other outcomes too.
        if (outcome.name.rfind("pending-", 0) == 0) {
            outcomes[endpoint]["delayMs"] = outcome.delayMs;
        }
    }
    status["outcomes"] = std::move(outcomes);
    return status;
}

// Faults, outcomes, the auto-confirm flag and the account are not touched here. Faults and
// outcomes are cleared through DELETE routes of their own.
void ControlRoutes::Reset() {
    m_state.Reset();
    m_webhooks.Reset();
    m_inspector.Reset();
}

HttpResponse ControlRoutes::SetFaultRoute(const HttpRequest& request) {
    const auto body = ObjectBody(request.body);
    if (!body) {
        return ControlError(MALFORMED);
    }
    const auto fault = ReadFault(*body);
    if (!fault) {
        return ControlError(fault.Problem());
    }
    // A fault whose values are all at their defaults removes the endpoint's entry, because
    // FaultTable::Set erases instead of storing it.
    m_faults.Set(fault->first, fault->second);
    return Ok();
}

// Checks the endpoint, the outcome's name, the count and the delay in that order and answers with
// the first problem found. Only an outcome that passed them all replaces the stored one.
HttpResponse ControlRoutes::SetOutcomeRoute(const HttpRequest& request) {
    const auto body = ObjectBody(request.body);
    if (!body) {
        return ControlError(MALFORMED);
    }
    const auto endpoint = TextMember(*body, "endpoint");
    // An empty list of names is the sign of an unknown endpoint; otherwise the list is used in the
    // error message for a wrong outcome.
    const auto names = Outcome::NamesOf(endpoint);
    if (names.empty()) {
        return ControlError("Unknown endpoint (outcomes are set for login, validate and payment)");
    }
    Outcome outcome;
    outcome.name = TextMember(*body, "outcome");
    if (!Outcome::IsOutcome(endpoint, outcome.name)) {
        return ControlError("Unknown outcome of " + endpoint + " (use one of " + names + ")");
    }
    // A count that is absent or null keeps Outcome's default. The range is checked on the JSON
    // value, before the conversion to int could cut a larger number. A count of 2.0 is refused,
    // since JSON holds it as a floating-point number.
    if (const auto count = body->find("count"); count != body->end() && !count->is_null()) {
        if (!count->is_number_integer() || *count < 1 || *count > Outcome::MAX_COUNT) {
            return ControlError("count must be a number from 1 to " + std::to_string(Outcome::MAX_COUNT));
        }
        outcome.count = count->get<int>();
    }
    // Handled like count, except that 0 is allowed.
    if (const auto delay = body->find("delayMs"); delay != body->end() && !delay->is_null()) {
        if (!delay->is_number_integer() || *delay < 0 || *delay > Outcome::MAX_DELAY_MS) {
            return ControlError("delayMs must be a number from 0 to " + std::to_string(Outcome::MAX_DELAY_MS));
        }
        outcome.delayMs = delay->get<int>();
    }
    m_outcomes.Set(endpoint, outcome);
    return Ok();
}

HttpResponse ControlRoutes::ClearOutcomeRoute(const HttpRequest& request) {
    // Without a body every outcome goes; {"endpoint":..} clears that one's.
    if (request.body.empty()) {
        m_outcomes.Clear();
        return Ok();
    }
    // A body that is present must be usable: one that ObjectBody rejects gives an error and does
    // not fall back to clearing every outcome.
    const auto body = ObjectBody(request.body);
    if (!body) {
        return ControlError(MALFORMED);
    }
    const auto endpoint = TextMember(*body, "endpoint");
    if (Outcome::NamesOf(endpoint).empty()) {
        return ControlError("Unknown endpoint (outcomes are set for login, validate and payment)");
    }
    m_outcomes.Clear(endpoint);
    return Ok();
}

HttpResponse ControlRoutes::SetAutoConfirmRoute(const HttpRequest& request) {
    const auto body = ObjectBody(request.body);
    // Without a body the iterator is only a placeholder. The condition below tests `!body` first,
    // so the placeholder is never compared or read.
    const auto on = body ? body->find("on") : Json::const_iterator();
    if (!body || on == body->end() || !on->is_boolean()) {
        return ControlError(MALFORMED);
    }
    m_autoConfirm = on->get<bool>();
    return Ok();
}

HttpResponse ControlRoutes::SetAccountRoute(const HttpRequest& request) {
    const auto body = ObjectBody(request.body);
    if (!body) {
        return ControlError(MALFORMED);
    }
    const auto user = ReadUser(*body);
    if (!user) {
        return ControlError(user.Problem());
    }
    m_auth.SetAccount(*user);
    return Ok();
}

HttpResponse ControlRoutes::ExpireRoute(const HttpRequest& request) {
    const auto body = ObjectBody(request.body);
    const auto userSn = body ? TextMember(*body, "userSn") : std::string();
    if (userSn.empty()) {
        return ControlError(MALFORMED);
    }
    // An expiry that fails is answered with its problem and leaves no entry in the inspector; one
    // that succeeds is recorded there with the number of tokens.
    const auto expired = m_state.ExpireTokens(userSn);
    if (!expired) {
        return ControlError(expired.Problem());
    }
    m_inspector.AddPlatform("expire", "tokens of userSn " + userSn + " expired: " + std::to_string(*expired));
    return JsonResponse(AnswerWithData(0, Json{{"expired", *expired}}, "OK"));
}

}  // namespace Sandbox
