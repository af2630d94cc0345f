#pragma once

#include <optional>
#include <string>

#include "sandbox/HttpMessage.h"
#include "sandbox/JsonBody.h"
#include "sandbox/Records.h"
#include "sandbox/Responses.h"
#include "sandbox/Result.h"
#include "sandbox/SandboxOptions.h"
#include "sandbox/SandboxState.h"

namespace Sandbox {

// What the API handlers share before their own work: the body read as an object, the ids
// checked, the caller's token looked up; each endpoint answers these failures its own way.
class ApiAdmission {
public:
    // The validation codes; payment has codes of its own.
    static constexpr int ID_ERROR = -1;
    static constexpr int INVALID_TOKEN_CODE = 401;
    static constexpr const char* INVALID_IDS = "Invalid merchantId or serviceId";
    static constexpr const char* INVALID_TOKEN = "Invalid token";

    struct Rules {
        bool withData = true;  // failures carry "data":null
        int malformedCode = Responses::EXCEPTION_CODE;
        bool checkIds = true;
        int idsCode = ID_ERROR;
        enum class Token { Ignored, Optional, Required } token = Token::Ignored;
        int tokenCode = INVALID_TOKEN_CODE;
    };

    struct Admitted {
        Json body;
        std::optional<UserRecord> user;  // the token's user, when the rules look it up
    };

    ApiAdmission(const SandboxOptions& options, const SandboxState& state) : m_options(options), m_state(state) {}

    // The admitted request, or the answer that refuses it.
    Result<Admitted, Json> Admit(const HttpRequest& request, const Rules& rules) const;

private:
    bool IdsMatch(const Json& body) const;

    const SandboxOptions& m_options;
    const SandboxState& m_state;
};

}  // namespace Sandbox
