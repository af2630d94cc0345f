#pragma once

#include <string>

#include "sandbox/HttpMessage.h"
#include "sandbox/JsonBody.h"

namespace Sandbox {

// The answers every route group writes: the platform's JSON envelope and the sandbox's pages.
namespace Responses {

// The platform's code for a request it could not handle at all.
inline constexpr int EXCEPTION_CODE = -99;
// The control API's refusals.
inline constexpr int CONTROL_ERROR = -1;

// {"code":..,"message":..}
Json Answer(int code, const std::string& message);
// {"code":..,"data":..,"message":..}
Json AnswerWithData(int code, Json data, const std::string& message);

HttpResponse JsonResponse(const Json& body, int status = 200);
// With the headers that keep other sites from framing a page whose buttons change state.
HttpResponse HtmlResponse(std::string html, int status = 200);
HttpResponse NotFound();
HttpResponse Forbidden();
HttpResponse ControlError(const std::string& message, int status = 400);
// {"code":0,"message":"OK"}
const HttpResponse& Ok();

}  // namespace Responses

}  // namespace Sandbox
