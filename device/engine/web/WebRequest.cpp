#include "engine/web/WebRequest.h"

#include "engine/Exception.h"
#include "engine/Runtime.h"
#include "engine/TextEncoding.h"
#include "engine/web/WebRequestSystem.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace Engine {
namespace {

bool IsTokenChar(unsigned char c) {
    static constexpr std::string_view SEPARATORS = "!#$%&'*+-.^_`|~";
    return std::isalnum(c) || SEPARATORS.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return IsTokenChar(static_cast<unsigned char>(c)); });
}

void ValidateUrl(const std::string& url) {
    if (url.empty()) {
        throw ArgumentException("The request URL is empty.");
    }
    // Raw spaces and control characters would be sent as they are, or change what is sent.
    if (std::any_of(url.begin(), url.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7F;
        })) {
        throw ArgumentException("The request URL contains a space or a control character.");
    }
    const std::string scheme = TextEncoding::SchemeOf(url);
    if (scheme.empty() || url.compare(scheme.size(), 3, "://") != 0) {
        throw ArgumentException("The request URL has no scheme; it must start with http:// or https://.");
    }
    if (scheme != "http" && scheme != "https") {
        throw ArgumentException("The request URL scheme \"" + scheme + "\" is not supported; use http or https.");
    }
    // The authority: an optional user part, then the host (an IPv6 address in brackets) and
    // an optional port. Every HTTP stack underneath gets a URL that names a host.
    std::string_view rest = std::string_view(url).substr(scheme.size() + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            throw ArgumentException("The request URL is malformed: Bad IPv6 address.");
        }
        host = authority.substr(0, close + 1);
        authority.remove_prefix(close + 1);
        if (!authority.empty() && !authority.starts_with(':')) {
            throw ArgumentException("The request URL is malformed: Bad IPv6 address.");
        }
        port = authority.empty() ? authority : authority.substr(1);
    } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        throw ArgumentException("The request URL is malformed: No host part in the URL.");
    }
    if (!port.empty() &&
        (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
         std::stoi(std::string(port)) > 65535)) {
        throw ArgumentException(
            "The request URL is malformed: Port number was not a decimal number between 0 and 65535.");
    }
}

}  // namespace

WebRequest::WebRequest(std::string url, std::string method) : m_url(std::move(url)) {
    ValidateUrl(m_url);
    SetMethod(std::move(method));
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_unique<WebRequest>(std::move(url), "GET");
}

WebRequest::~WebRequest() {
    if (auto system = m_system.lock()) {
        system->Cancel(*this);
    }
}

void WebRequest::RequireNotSent() const {
    if (m_sent) {
        throw InvalidOperationException("The web request was already sent; its settings can no longer change.");
    }
}

void WebRequest::SetMethod(std::string method) {
    RequireNotSent();
    if (!IsToken(method)) {
        throw ArgumentException("The request method \"" + method + "\" is not a valid HTTP method.");
    }
    m_method = std::move(method);
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    RequireNotSent();
    if (!IsToken(name)) {
        throw ArgumentException("The request header name \"" + name + "\" is not a valid HTTP header name.");
    }
    // A line break in a value would start a header (or a request) of the caller's choosing.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        throw ArgumentException("The value of request header \"" + name + "\" contains a line break or NUL.");
    }
    for (auto& [existing, existingValue] : m_headers) {
        if (TextEncoding::EqualsIgnoringAsciiCase(existing, name)) {
            existingValue = std::move(value);
            return;
        }
    }
    m_headers.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    for (const auto& [existing, value] : m_headers) {
        if (TextEncoding::EqualsIgnoringAsciiCase(existing, name)) {
            return value;
        }
    }
    return std::nullopt;
}

void WebRequest::SetTimeout(int seconds) {
    RequireNotSent();
    if (seconds < 0) {
        throw ArgumentException("The request timeout must not be negative.");
    }
    m_timeoutSeconds = seconds;
    m_timeoutMilliseconds = static_cast<long>(seconds) * 1000;
}

void WebRequest::SetTimeoutMillisecondsForTesting(long milliseconds) {
    RequireNotSent();
    if (milliseconds < 0) {
        throw ArgumentException("The request timeout must not be negative.");
    }
    m_timeoutMilliseconds = milliseconds;
}

void WebRequest::SetUploadData(std::string bytes) {
    RequireNotSent();
    m_upload = std::move(bytes);
}

Task<void> WebRequest::Send() {
    RequireNotSent();
    return [](WebRequest& self) -> Task<void> {
        co_await WaitForCallback<bool>([&self](std::function<void(bool)> done) {
            self.Begin([done = std::move(done)](WebRequest&) { done(true); });
        });
    }(*this);
}

void WebRequest::Send(Completion onComplete) {
    RequireNotSent();
    Begin(std::move(onComplete));
}

void WebRequest::Begin(Completion onComplete) {
    RequireNotSent();
    AssertMainThread();
    WebRequestSystem& system = WebRequestSystem::Current();
    system.Start(*this);
    if (onComplete) {
        m_completions.push_back(std::move(onComplete));
    }
    m_sent = true;
    m_system = system.weak_from_this();
}

void WebRequest::Abort() {
    auto system = m_system.lock();
    if (IsDone() || !system || !system->Cancel(*this)) {
        return;
    }
    Outcome outcome;
    outcome.result = WebRequestResult::ConnectionError;
    outcome.error = "Request aborted";
    Finish(std::move(outcome));
}

void WebRequest::Finish(Outcome outcome) {
    m_system.reset();
    m_result = outcome.result;
    m_responseCode = outcome.responseCode;
    m_text = std::move(outcome.text);
    m_error = std::move(outcome.error);
    m_responseHeaders = std::move(outcome.headers);
    RunCompletions();
}

void WebRequest::RunCompletions() {
    std::vector<Completion> completions = std::move(m_completions);
    m_completions.clear();
    const WeakSelf<WebRequest>::Ref life = m_self.Watch();
    for (auto& completion : completions) {
        // A completion may destroy the request; the later ones then have nothing to look at.
        if (life.Expired()) {
            return;
        }
        RunGuarded([&] { completion(*this); });
    }
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    std::optional<std::string> found;
    for (const auto& [existing, value] : m_responseHeaders) {
        if (TextEncoding::EqualsIgnoringAsciiCase(existing, name)) {
            found = value;  // the last one wins, as after a redirect
        }
    }
    return found;
}

}  // namespace Engine
