/*
 * Builds the responses that the routes send, with status, content type and body filled in
 * together. The JSON ones wrap a code and a message in one envelope and pass through JsonResponse,
 * so its content type and serialization apply to them all.
 */
#include "sandbox/Responses.h"

#include <utility>

namespace Sandbox::Responses {

namespace {

constexpr const char* JSON_TYPE = "application/json";
constexpr const char* HTML_TYPE = "text/html; charset=utf-8";

}  // namespace

Json Answer(int code, const std::string& message) {
    return Json{{"code", code}, {"message", message}};
}

Json AnswerWithData(int code, Json data, const std::string& message) {
    return Json{{"code", code}, {"data", std::move(data)}, {"message", message}};
}

HttpResponse JsonResponse(const Json& body, int status) {
    HttpResponse response;
    response.status = status;
    response.contentType = JSON_TYPE;
    response.body = JsonBody::Write(body);
    return response;
}

HttpResponse HtmlResponse(std::string html, int status) {
    HttpResponse response;
    response.status = status;
    response.contentType = HTML_TYPE;
    response.body = std::move(html);
    // The pages have buttons that change state: no other site may frame them under a click.
    response.headers.emplace_back("X-Frame-Options", "DENY");
    // Browsers that know frame-ancestors follow it and ignore X-Frame-Options, which covers those
    // that do not.
    response.headers.emplace_back("Content-Security-Policy", "frame-ancestors 'none'");
    return response;
}

HttpResponse NotFound() {
    return JsonResponse(Answer(EXCEPTION_CODE, "Not found"), 404);
}

HttpResponse Forbidden() {
    return JsonResponse(Answer(EXCEPTION_CODE, "Forbidden"), 403);
}

HttpResponse ControlError(const std::string& message, int status) {
    return JsonResponse(Answer(CONTROL_ERROR, message), status);
}

const HttpResponse& Ok() {
    // Built on the first call and shared afterwards; the language makes this initialization safe
    // when several threads arrive at once. Callers get a const reference and must copy it to
    // change anything.
    static const auto ok = JsonResponse(Answer(0, "OK"));
    return ok;
}

}  // namespace Sandbox::Responses
