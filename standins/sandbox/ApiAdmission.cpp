/*
 * Runs the shared checks in a fixed order, body, ids, then token, and stops at the first failure
 * with the code the caller's rules give for it. Success hands over the parsed body and perhaps a
 * user; failure is a finished JSON answer.
 */
#include "sandbox/ApiAdmission.h"

#include <utility>

#include "sandbox/RequestReaders.h"

namespace Sandbox {

using namespace RequestReaders;
using Responses::Answer;
using Responses::AnswerWithData;

bool ApiAdmission::IdsMatch(const Json& body) const {
    return TextMember(body, "merchantId") == m_options.merchantId &&
           TextMember(body, "serviceId") == m_options.serviceId;
}

Result<ApiAdmission::Admitted, Json> ApiAdmission::Admit(const HttpRequest& request, const Rules& rules) const {
    using Reading = Result<Admitted, Json>;
    const auto fail = [&rules](int code, const std::string& message) {
        return Reading::Fail(rules.withData ? AnswerWithData(code, nullptr, message) : Answer(code, message));
    };
    auto body = ObjectBody(request.body);
    if (!body) {
        return fail(rules.malformedCode, MALFORMED);
    }
    if (rules.checkIds && !IdsMatch(*body)) {
        return fail(rules.idsCode, INVALID_IDS);
    }
    // The body is moved out here, so later steps must read admitted.body.
    Admitted admitted{std::move(*body), std::nullopt};
    if (rules.token != Rules::Token::Ignored) {
        const auto token = TextMember(admitted.body, "token");
        // An empty token is never looked up; under Optional, it and an unknown one are admitted
        // without a user.
        admitted.user = token.empty() ? std::nullopt : m_state.UserOf(token);
        if (!admitted.user && rules.token == Rules::Token::Required) {
            return fail(rules.tokenCode, INVALID_TOKEN);
        }
    }
    return Reading::Ok(std::move(admitted));
}

}  // namespace Sandbox
