#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sandbox/ApiAnswer.h"
#include "sandbox/Endpoints.h"
#include "sandbox/HttpServer.h"

namespace Sandbox {

// The sandbox's routes by method and path. A path is literal segments and "{id}" for a
// payment id, which the match captures into the request.
class Router {
public:
    using Handler = HttpServer::Handler;

    struct Route {
        std::string method;
        std::string pattern;
        Handler handler;
        // The platform API's routes, which take faults: their endpoint and handler.
        const ApiEndpoint* api = nullptr;
        ApiHandler apiHandler;
    };

    void Add(std::string method, std::string pattern, Handler handler);
    // A POST on the path API_ENDPOINTS gives the endpoint `name`.
    void AddApi(std::string_view name, ApiHandler handler);
    // Throws std::logic_error naming an endpoint of API_ENDPOINTS that has no handler.
    void CheckApi() const;

    // The first route for the request's method and path, its captures stored in the request;
    // nullptr when none matches.
    const Route* Find(HttpRequest& request) const;

    static bool MatchPath(std::string_view pattern, std::string_view path, std::vector<std::string>& captures);

private:
    std::vector<Route> m_routes;
};

}  // namespace Sandbox
