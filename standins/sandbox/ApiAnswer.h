#pragma once

#include <functional>
#include <string>

#include "sandbox/HttpMessage.h"
#include "sandbox/JsonBody.h"

namespace Sandbox {

// A platform API handler's answer and the line the inspector shows for it.
struct ApiAnswer {
    Json body;
    int status = 200;
    std::string detail;

    // A refusal: the inspector's line is "refused: " and the answer's message.
    static ApiAnswer Refused(Json body, int status = 200);
};

using ApiHandler = std::function<ApiAnswer(const HttpRequest&)>;

}  // namespace Sandbox
