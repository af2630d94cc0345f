/*
 * Answers login, logout and validate, each admitting the request before it touches the shared
 * state. Login obtains a token from the state, validate reports the user behind it, and logout
 * signs it out. Configured outcomes replace the normal answers of login and validate, but are
 * taken only once a request has passed the checks before them. The forced account has its own
 * mutex, so it can be changed while sign-ins run.
 */
#include "sandbox/AuthRoutes.h"

#include "sandbox/RequestReaders.h"
#include "sandbox/Responses.h"

namespace Sandbox {

namespace {

using namespace RequestReaders;
using Responses::Answer;
using Responses::AnswerWithData;
using Responses::EXCEPTION_CODE;

constexpr const char* DEFAULT_USER = "player1";
// Validation's success codes differ between the sandbox and production.
constexpr int VALIDATE_SUCCESS = 0;
constexpr int VALIDATE_PRODUCTION_SUCCESS = 200;

}  // namespace

void AuthRoutes::AddTo(Router& router) {
    router.AddApi("login", [this](const HttpRequest& request) { return Login(request); });
    router.AddApi("logout", [this](const HttpRequest& request) { return Logout(request); });
    router.AddApi("validate", [this](const HttpRequest& request) { return Validate(request); });
}

void AuthRoutes::SetAccount(const std::string& user) {
    std::lock_guard lock(m_accountMutex);
    m_account = user;
}

std::string AuthRoutes::Account() const {
    std::lock_guard lock(m_accountMutex);
    return m_account;
}

ApiAnswer AuthRoutes::Login(const HttpRequest& request) {
    // The default rules apply: ids are checked, the token is ignored and failures carry
    // "data":null.
    const auto admitted = m_admission.Admit(request, {});
    if (!admitted) {
        return ApiAnswer::Refused(admitted.Problem());
    }
    const auto user = ReadUser(admitted->body);
    if (!user) {
        return ApiAnswer::Refused(AnswerWithData(EXCEPTION_CODE, nullptr, user.Problem()));
    }
    // "banned" answers 4003 and every other outcome name 4001; neither reaches SignIn, so no token
    // is issued.
    if (const auto outcome = m_outcomes.Take("login")) {
        const bool banned = outcome->name == "banned";
        return ApiAnswer::Refused(Answer(banned ? AuthRoutes::ACCOUNT_BANNED_CODE : AuthRoutes::LOGIN_CANCELLED_CODE,
                                         banned ? AuthRoutes::ACCOUNT_BANNED : AuthRoutes::LOGIN_CANCELLED));
    }
    const auto account = Account();
    // The forced account wins: with "bob" set, a request for "amy" signs in bob. With none set,
    // "amy" is kept and an empty user becomes player1.
    const auto name = !account.empty() ? account : user->empty() ? std::string(DEFAULT_USER) : *user;
    const auto signIn = m_state.SignIn(name);
    if (!signIn) {
        return ApiAnswer::Refused(AnswerWithData(EXCEPTION_CODE, nullptr, signIn.Problem()));
    }
    return {AnswerWithData(0,
                           Json{{"token", signIn->token},
                                {"userSn", signIn->userSn},
                                {"uuid", signIn->uuid},
                                {"newUser", signIn->newUser}},
                           "OK"),
            200, name + " signed in (userSn " + signIn->userSn + (signIn->newUser ? ", new user)" : ")")};
}

ApiAnswer AuthRoutes::Logout(const HttpRequest& request) {
    ApiAdmission::Rules rules;
    rules.withData = false;
    rules.checkIds = false;
    const auto admitted = m_admission.Admit(request, rules);
    if (!admitted) {
        return ApiAnswer::Refused(admitted.Problem());
    }
    const auto token = TextMember(admitted->body, "token");
    // Looked up before SignOut, because the detail line needs the user's name and userSn.
    const auto user = token.empty() ? std::nullopt : m_state.UserOf(token);
    if (!user || !m_state.SignOut(token)) {
        return ApiAnswer::Refused(Answer(ApiAdmission::INVALID_TOKEN_CODE, ApiAdmission::INVALID_TOKEN));
    }
    return {Answer(0, "OK"), 200, user->name + " signed out (userSn " + user->userSn + ")"};
}

ApiAnswer AuthRoutes::Validate(const HttpRequest& request) {
    ApiAdmission::Rules rules;
    rules.token = ApiAdmission::Rules::Token::Required;
    const auto admitted = m_admission.Admit(request, rules);
    if (!admitted) {
        return ApiAnswer::Refused(admitted.Problem());
    }
    // The outcome's name is not read: whichever one is set for validate, the answer is an expired
    // token.
    if (m_outcomes.Take("validate")) {
        return ApiAnswer::Refused(Answer(AuthRoutes::TOKEN_EXPIRED_CODE, AuthRoutes::TOKEN_EXPIRED));
    }
    // Token::Required has already refused requests without a user, so the optional holds one here.
    const auto& user = *admitted->user;
    const int success = m_options.productionCodes ? VALIDATE_PRODUCTION_SUCCESS : VALIDATE_SUCCESS;
    return {AnswerWithData(success, Json{{"userSn", user.userSn}, {"uuid", user.uuid}}, "OK"), 200,
            "token of " + user.name + " (userSn " + user.userSn + ") is valid"};
}

}  // namespace Sandbox
