/*
 * Turns a validation answer, or two plain values, into a result that holds either identifiers or
 * an exception. The response constructor hands ReadAnswer to ReadRawAnswer, and a failure that
 * comes back replaces whatever had been read.
 */
#include "sdk/auth/ValidateResult.h"

#include "sdk/RawAnswer.h"

#include "engine/Json.h"
#include "sdk/SdkException.h"
#include "sdk/auth/ValidateCode.h"
#include "sdk/auth/ValidateInfo.h"

#include <utility>

namespace Qavo::Sdk::Veyl::Auth {
namespace {

constexpr std::string_view INVALID_ANSWER = "Invalid validation response: ";

}  // namespace

ValidateResult::ValidateResult(Text userSn, Text userId, const Text& reason) noexcept {
    if (IsEmpty(userSn) || IsEmpty(userId)) {
        m_exception = MakeException("UserSn or UserId is empty", reason);
        return;
    }
    m_userSn = std::move(userSn);
    m_userId = std::move(userId);
}

ValidateResult::ValidateResult(std::shared_ptr<const RawResponse> response) noexcept : m_response(std::move(response)) {
    if (auto failure =
            ReadRawAnswer(m_response, INVALID_ANSWER, [this](const std::string& body) { ReadAnswer(body); })) {
        // ReadAnswer may have stored one identifier before failing on the next, so both are
        // cleared.
        m_userSn.reset();
        m_userId.reset();
        m_exception = std::move(failure);
    }
}

void ValidateResult::ReadAnswer(const std::string& body) {
    if (body.empty()) {
        throw Engine::Json::Error("the data is empty");
    }
    const auto info = Engine::Json::Read<ValidateInfo>(body);
    if (info.code != static_cast<int>(ValidateCode::PRODUCTION_SUCCESS) &&
        info.code != static_cast<int>(ValidateCode::SUCCESS)) {
        // A refusal is a well-formed answer: code -1 is recorded here with the platform's message
        // instead of being thrown as an unreadable one.
        m_exception = MakeException(ValueOr(info.message));
        return;
    }
    // A success code promises identifiers, so 200 without data counts as malformed.
    if (!info.data) {
        throw Engine::Json::Error("code " + std::to_string(info.code) + " without a data object");
    }
    // Emptiness is the consumer's check, not ours.
    m_userSn = info.data->userSn;
    m_userId = info.data->uuid;
}

}  // namespace Qavo::Sdk::Veyl::Auth
