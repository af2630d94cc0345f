#pragma once

#include "engine/Task.h"
#include "engine/WeakSelf.h"
#include "engine/web/WebRequestResult.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class WebRequestSystem;

// One asynchronous HTTP request: URL, method, headers, timeout, a raw upload body and a text
// download. Send it, then step frames: it completes on the main thread during a frame, through
// the awaitable `Send()` or the callback form.
//
//   auto request = WebRequest::Get("http://127.0.0.1:8080/ping");
//   request->SetTimeout(30);
//   co_await request->Send();
//   if (request->Result() == WebRequestResult::Success) { use(request->Text()); }
//
// The object is RAII: destroying it while in flight aborts the transfer and releases it, and
// no completion runs. It must stay where it is while in flight (neither copied nor moved).
// Used on the main thread only.
class WebRequest {
public:
    using Header = std::pair<std::string, std::string>;
    using Completion = std::function<void(WebRequest&)>;
    // What a finished exchange brought back.
    struct Outcome {
        WebRequestResult result = WebRequestResult::InProgress;
        long responseCode = 0;
        std::string text;
        std::string error;
        std::vector<Header> headers;
    };

    // Checks the URL at once: it must be an absolute http or https URL with a host, without
    // spaces or control characters. Throws ArgumentException otherwise.
    explicit WebRequest(std::string url, std::string method = "GET");
    // The plain GET request with a text download.
    static std::unique_ptr<WebRequest> Get(std::string url);
    ~WebRequest();

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return m_url; }
    const std::string& Method() const { return m_method; }

    // Settings; each throws InvalidOperationException once the request was sent.
    // The method is sent as given ("GET", "POST", ...): an HTTP token, else ArgumentException.
    void SetMethod(std::string method);
    // Replaces a header of the same name (names compare case-insensitively). The name must be
    // an HTTP token and the value free of line breaks and NUL, else ArgumentException.
    void SetRequestHeader(std::string name, std::string value);
    std::optional<std::string> GetRequestHeader(std::string_view name) const;
    const std::vector<Header>& RequestHeaders() const { return m_headers; }
    // Whole seconds for the entire exchange; 0 (the default) waits as long as it takes.
    void SetTimeout(int seconds);
    int Timeout() const { return m_timeoutSeconds; }
    // Tests only: a timeout shorter than a second, in milliseconds; replaces SetTimeout's.
    void SetTimeoutMillisecondsForTesting(long milliseconds);
    long TimeoutMilliseconds() const { return m_timeoutMilliseconds; }
    // The raw bytes to upload, sent with whatever method is set. Without a Content-Type header
    // they go out as "application/octet-stream".
    void SetUploadData(std::string bytes);
    const std::optional<std::string>& UploadData() const { return m_upload; }

    // Sends the request when the returned task starts (await it from a routine); the task
    // finishes when the request completes. Throws InvalidOperationException if already sent.
    Task<void> Send();
    // Sends now; `onComplete` runs once on the main thread when the request completes.
    void Send(Completion onComplete);
    // Stops a request in flight: it completes at once as a ConnectionError "Request aborted".
    void Abort();

    bool IsSent() const { return m_sent; }
    bool IsDone() const { return m_result != WebRequestResult::InProgress; }
    WebRequestResult Result() const { return m_result; }
    // The HTTP status code of the answer; 0 when none arrived.
    long ResponseCode() const { return m_responseCode; }
    // The downloaded body as text, whatever the status; empty when nothing arrived.
    const std::string& Text() const { return m_text; }
    // Empty on success; the status line ("HTTP/1.1 404 Not Found") for a protocol error;
    // the HTTP stack's description for a network failure; "Request timeout" for the timeout.
    const std::string& Error() const { return m_error; }
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    const std::vector<Header>& ResponseHeaders() const { return m_responseHeaders; }

private:
    friend class WebRequestSystem;

    void RequireNotSent() const;
    void Begin(Completion onComplete);
    // Called by the system: stores the outcome, then runs the completions.
    void Finish(Outcome outcome);
    void RunCompletions();

    std::string m_url;
    std::string m_method;
    std::vector<Header> m_headers;
    int m_timeoutSeconds = 0;
    long m_timeoutMilliseconds = 0;
    std::optional<std::string> m_upload;

    bool m_sent = false;
    WebRequestResult m_result = WebRequestResult::InProgress;
    long m_responseCode = 0;
    std::string m_text;
    std::string m_error;
    std::vector<Header> m_responseHeaders;

    std::vector<Completion> m_completions;
    std::weak_ptr<WebRequestSystem> m_system;
    // Lets the system tell whether this request still exists after running other completions.
    WeakSelf<WebRequest> m_self{this};
};

}  // namespace Engine
