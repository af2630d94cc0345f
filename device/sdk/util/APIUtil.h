#pragma once

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "sdk/RawResponse.h"
#include "sdk/Text.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
class WebRequest;
}

namespace Qavo::Sdk::Veyl::Util {

// A query or form map. Entries keep the order they were added in, and the query string follows
// that order; keys are not required to be unique.
using QueryMap = std::vector<std::pair<std::string, std::string>>;

// The SDK's own calls of the platform's HTTP APIs, through the engine's web requests. Stateless:
// each request lives in its own routine on the update cycle of a host behaviour, and its
// outcome reaches the callback as a RawResponse on the main thread. Main thread only.
class APIUtil {
public:
    using Callback = std::function<void(std::shared_ptr<const RawResponse>)>;

    static constexpr int REQUEST_TIMEOUT_SECONDS = 30;

    // key=value pairs joined with "&" in the map's order, nothing encoded; "" for an empty map.
    static std::string GetQueryString(const QueryMap& query);

    // Start a request routine on `host` and return at once. The URL is `domain` followed
    // directly by `endpoint`. A present map, even an empty one, is appended after a "?"; an
    // absent one leaves the URL as it is. `callback` and `host` are required
    // (ArgumentException). If the host is destroyed or deactivated first, no callback comes.
    static void Get(const Text& domain, const Text& endpoint, const std::optional<QueryMap>& queryStringMap,
                    const Text& authorization, Callback callback, const Engine::Handle<Engine::Behaviour>& host);
    static void Post(const Text& domain, const Text& endpoint, const std::optional<QueryMap>& formMap,
                     const Text& authorization, const Text& body, Callback callback,
                     const Engine::Handle<Engine::Behaviour>& host);

    // The request routine. A request that cannot be created or sent (an unusable URL, say)
    // fails the routine, which the engine writes to its error log; the callback does not run.
    static Engine::Task<void> RequestAPI(std::string method, std::string url, std::optional<QueryMap> queryStringMap,
                                         Text authorization, Text body, Callback callback);

    // The diagnostic log entries of editor and development builds.
    static void DumpRequest(const Engine::WebRequest& request, const Text& authorization, const Text& body);
    static void DumpResponse(const Engine::WebRequest& request);

    // The Authorization value as the request dump shows it: a known scheme word followed by
    // "****", or only "****"; never any character of the credential.
    static std::string MaskAuthorization(std::string_view authorization);

    // Tests only: replaces the 30-second timeout with `milliseconds`; 0 restores it.
    static void SetTimeoutMillisecondsForTesting(long milliseconds);

private:
    static void Start(std::string method, const Text& domain, const Text& endpoint,
                      const std::optional<QueryMap>& queryStringMap, const Text& authorization, const Text& body,
                      Callback callback, const Engine::Handle<Engine::Behaviour>& host);
};

}  // namespace Qavo::Sdk::Veyl::Util
