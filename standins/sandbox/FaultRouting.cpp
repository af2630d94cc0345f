/*
 * Builds the routing for one platform API call, with the endpoint's fault worked into it. The
 * delay and the drop are handed to the server, while the status and the malformed body are applied
 * in the handler, after the real handler has run and its call has been recorded.
 */
#include "sandbox/FaultRouting.h"

#include "sandbox/Responses.h"

namespace Sandbox {

namespace {

// Breaks off where a value must follow, so a JSON parser cannot accept it.
constexpr const char* MALFORMED_BODY = "{\"code\":0,\"data\":";

}  // namespace

HttpServer::Routing FaultRouting::Route(const Router::Route& route) const {
    const auto& endpoint = *route.api;
    const auto fault = m_faults.Get(std::string(endpoint.name));
    HttpServer::Routing routing;
    routing.delayMs = fault.delayMs;
    routing.drop = fault.drop;
    routing.quick = true;  // the API's handlers work on the state in memory
    // The fault is captured by value, so a request keeps the fault it was routed with even if the
    // table changes during its delay. `this` is captured too, so the FaultRouting must outlive the
    // handler.
    routing.handler = [this, handler = route.apiHandler, fault, call = endpoint.call](const HttpRequest& request) {
        auto answer = handler(request);
        m_inspector.AddPlatform(call, answer.detail,
                                Inspector::RequestId(request.Header(Inspector::REQUEST_ID_HEADER)));
        auto response = Responses::JsonResponse(answer.body, answer.status);
        // Both can apply to one answer: status 503 with malformed gives a 503 with the broken
        // body.
        if (fault.status != 0) {
            response.status = fault.status;
        }
        if (fault.malformed) {
            response.body = MALFORMED_BODY;
        }
        return response;
    };
    return routing;
}

}  // namespace Sandbox
