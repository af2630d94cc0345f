/*
 * Keeps a list of routes and finds the one for a request by comparing method and path segment by
 * segment. Routes are added first, CheckApi then confirms that the platform endpoints are covered,
 * and Find serves requests from there on. Find returns pointers into the list, so adding a route
 * later could leave them dangling.
 */
#include "sandbox/Router.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Sandbox {

namespace {

constexpr std::string_view ID_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
constexpr std::size_t MAX_ID = 64;

}  // namespace

void Router::Add(std::string method, std::string pattern, Handler handler) {
    m_routes.push_back(Route{std::move(method), std::move(pattern), std::move(handler), nullptr, {}});
}

void Router::AddApi(std::string_view name, ApiHandler handler) {
    const auto endpoint = std::find_if(API_ENDPOINTS.begin(), API_ENDPOINTS.end(),
                                       [name](const ApiEndpoint& e) { return e.name == name; });
    if (endpoint == API_ENDPOINTS.end()) {
        throw std::logic_error("No endpoint " + std::string(name));
    }
    // Keeps the address of the table entry, not a copy: CheckApi recognizes the endpoint by that
    // address, and a non-null `api` marks the route as one that takes faults.
    m_routes.push_back(Route{"POST", std::string(endpoint->path), {}, &*endpoint, std::move(handler)});
}

void Router::CheckApi() const {
    for (const auto& endpoint : API_ENDPOINTS) {
        const auto found = std::any_of(m_routes.begin(), m_routes.end(),
                                       [&endpoint](const Route& route) { return route.api == &endpoint; });
        if (!found) {
            throw std::logic_error("No handler for endpoint " + std::string(endpoint.name));
        }
    }
}

// The route added first wins. A known path with another method gives nullptr, just like an unknown
// path.
const Router::Route* Router::Find(HttpRequest& request) const {
    for (const auto& route : m_routes) {
        if (route.method == request.method && MatchPath(route.pattern, request.path, request.captures)) {
            return &route;
        }
    }
    return nullptr;
}

bool Router::MatchPath(std::string_view pattern, std::string_view path, std::vector<std::string>& captures) {
    // Drops what a partial match of an earlier pattern may have captured.
    captures.clear();
    while (true) {
        // The search starts at 1 to skip the leading slash, so "/a/b" is cut into "/a" and then
        // "/b".
        const auto patternEnd = pattern.find('/', 1);
        const auto pathEnd = path.find('/', 1);
        const auto segment = pattern.substr(0, patternEnd);
        const auto part = path.substr(0, pathEnd);
        if (segment == "/{id}") {
            // Skips the slash; the min keeps substr from throwing when the path is empty.
            const auto id = part.substr(std::min<std::size_t>(1, part.size()));
            if (id.empty() || id.size() > MAX_ID || id.find_first_not_of(ID_CHARS) != std::string_view::npos) {
                return false;
            }
            captures.emplace_back(id);
        } else if (segment != part) {
            return false;
        }
        if (patternEnd == std::string_view::npos || pathEnd == std::string_view::npos) {
            // Both must run out together: "/a" does not match "/a/", whose second slash leaves a
            // segment over.
            return patternEnd == pathEnd;
        }
        pattern.remove_prefix(patternEnd);
        path.remove_prefix(pathEnd);
    }
}

}  // namespace Sandbox
