/*
 * Builds refusals; the detail text is composed first, because the body is then moved away.
 */
#include "sandbox/ApiAnswer.h"

#include <utility>

namespace Sandbox {

ApiAnswer ApiAnswer::Refused(Json body, int status) {
    auto detail = "refused: " + (body.contains("message") ? body["message"].get<std::string>() : std::string());
    return ApiAnswer{std::move(body), status, std::move(detail)};
}

}  // namespace Sandbox
