#include "sdk/util/APIUtil.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TextEncoding.h"
#include "engine/web/WebRequest.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Qavo::Sdk::Veyl::Util {
namespace {

constexpr std::string_view NEWLINE = "\n";
constexpr std::string_view MASK = "****";

long g_testTimeoutMilliseconds = 0;

bool IsDiagnosticBuild() {
    return Engine::Application::IsEditor() || Engine::Application::IsDevelopmentBuild();
}

// Registered HTTP authentication schemes. Only these words are shown: a first word that is
// not one of them may well be part of the credential itself.
bool IsKnownScheme(std::string_view word) {
    static constexpr std::array<std::string_view, 12> SCHEMES = {"Basic",       "Bearer",        "Digest", "HOBA",
                                                                 "Mutual",      "Negotiate",     "NTLM",   "OAuth",
                                                                 "SCRAM-SHA-1", "SCRAM-SHA-256", "vapid",  "Token"};
    return std::any_of(SCHEMES.begin(), SCHEMES.end(), [&](std::string_view scheme) {
        return Engine::TextEncoding::EqualsIgnoringAsciiCase(scheme, word);
    });
}

bool Failed(const Engine::WebRequest& request) {
    return request.Result() == Engine::WebRequestResult::ConnectionError ||
           request.Result() == Engine::WebRequestResult::ProtocolError;
}

}  // namespace

std::string APIUtil::GetQueryString(const QueryMap& query) {
    std::string text;
    bool first = true;
    for (const auto& [key, value] : query) {
        if (!first) {
            text += '&';
        }
        first = false;
        text += key;
        text += '=';
        text += value;
    }
    return text;
}

void APIUtil::Get(const Text& domain, const Text& endpoint, const std::optional<QueryMap>& queryStringMap,
                  const Text& authorization, Callback callback, const Engine::Handle<Engine::Behaviour>& host) {
    Start("GET", domain, endpoint, queryStringMap, authorization, std::nullopt, std::move(callback), host);
}

void APIUtil::Post(const Text& domain, const Text& endpoint, const std::optional<QueryMap>& formMap,
                   const Text& authorization, const Text& body, Callback callback,
                   const Engine::Handle<Engine::Behaviour>& host) {
    Start("POST", domain, endpoint, formMap, authorization, body, std::move(callback), host);
}

void APIUtil::Start(std::string method, const Text& domain, const Text& endpoint,
                    const std::optional<QueryMap>& queryStringMap, const Text& authorization, const Text& body,
                    Callback callback, const Engine::Handle<Engine::Behaviour>& host) {
    if (!callback) {
        throw Engine::ArgumentException("APIUtil needs a callback for the response.");
    }
    if (!host.Get()) {
        throw Engine::ArgumentException("APIUtil needs a host behaviour to run the request on.");
    }
    host->StartRoutine(RequestAPI(std::move(method), ValueOr(domain) + ValueOr(endpoint), queryStringMap, authorization,
                                  body, std::move(callback)));
}

Engine::Task<void> APIUtil::RequestAPI(std::string method, std::string url, std::optional<QueryMap> queryStringMap,
                                       Text authorization, Text body, Callback callback) {
    if (queryStringMap) {
        url += "?" + GetQueryString(*queryStringMap);
    }
    // Released when the routine ends, however it ends; a stopped routine aborts it.
    auto request = Engine::WebRequest::Get(url);
    request->SetMethod(method);
    request->SetTimeout(REQUEST_TIMEOUT_SECONDS);
    if (g_testTimeoutMilliseconds > 0) {
        request->SetTimeoutMillisecondsForTesting(g_testTimeoutMilliseconds);
    }
    if (!IsEmpty(authorization)) {
        request->SetRequestHeader("Authorization", *authorization);
    }
    if (!IsEmpty(body)) {
        // The text is UTF-8 already; it goes as it is, with no byte-order mark added.
        request->SetRequestHeader("Content-Type", "application/json; charset=UTF-8");
        request->SetUploadData(*body);
    }
    if (IsDiagnosticBuild()) {
        DumpRequest(*request, authorization, body);
    }

    co_await request->Send();

    if (IsDiagnosticBuild()) {
        DumpResponse(*request);
    }
    const auto statusCode = static_cast<std::int32_t>(static_cast<std::uint32_t>(request->ResponseCode()));
    const std::string exceptionText = Failed(*request) ? request->Error() : std::string();
    auto response = std::make_shared<const RawResponse>(statusCode, request->Text(), exceptionText);
    callback(std::move(response));
}

void APIUtil::DumpRequest(const Engine::WebRequest& request, const Text& authorization, const Text& body) {
    std::string text = "[" + request.Method() + "] " + request.Url();
    if (!IsEmpty(authorization)) {
        text += std::string(NEWLINE) + "Authorization:" + MaskAuthorization(*authorization);
    }
    if (!IsEmpty(body)) {
        text += std::string(NEWLINE) + "Body:" + *body;
    }
    Engine::Log::Info(text);
}

void APIUtil::DumpResponse(const Engine::WebRequest& request) {
    std::string text = "Response Status Code:" + std::to_string(request.ResponseCode()) + std::string(NEWLINE);
    if (Failed(request)) {
        text += "Error:" + request.Error() + std::string(NEWLINE);
    } else {
        text += "Data:" + request.Text();
    }
    Engine::Log::Info(text);
}

std::string APIUtil::MaskAuthorization(std::string_view authorization) {
    const auto space = authorization.find(' ');
    if (space != std::string_view::npos && IsKnownScheme(authorization.substr(0, space))) {
        return std::string(authorization.substr(0, space)) + " " + std::string(MASK);
    }
    return std::string(MASK);
}

void APIUtil::SetTimeoutMillisecondsForTesting(long milliseconds) {
    g_testTimeoutMilliseconds = std::max(0L, milliseconds);
}

}  // namespace Qavo::Sdk::Veyl::Util
