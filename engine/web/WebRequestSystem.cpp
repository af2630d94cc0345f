/*
 * Runs web requests on libcurl's multi interface without blocking the frame. Start builds a
 * Transfer, which owns the easy handle and collects the answer, and adds it to the multi handle;
 * the frame hook then calls Pump, which moves the transfers on, turns finished ones into outcomes
 * and hands these to their requests. Transfers are stored under the address of their request, and
 * libcurl holds raw pointers to them, so an easy handle leaves the multi handle before its
 * Transfer is destroyed.
 */
#include "engine/web/WebRequestSystem.h"

#include "engine/Exception.h"
#include "engine/Runtime.h"
#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {
namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void InitCurlOnce() {
    static std::once_flag once;
    // If the initialisation throws, call_once leaves the flag unset, so the next call tries again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw InvalidOperationException("libcurl could not be initialised.");
        }
    });
}

// Also removes the line break that libcurl leaves on header lines. The result points into the
// given text, and blank text gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// These methods send a body of length zero when the request has no upload data.
bool MethodSendsEmptyBody(std::string_view method) {
    return method == "POST" || method == "PUT" || method == "PATCH";
}

// One request in flight: the easy handle and what has arrived so far.
struct Transfer {
    WebRequest* request = nullptr;
    std::unique_ptr<CURL, EasyDeleter> easy;
    // Libcurl keeps a pointer to this list, not a copy, so the list has to live as long as the
    // transfer.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    std::string received;
    std::string statusLine;
    std::vector<WebRequest::Header> responseHeaders;

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        static_cast<Transfer*>(self)->received.append(data, size * count);
        // Any other count than the one received would make libcurl abort the transfer.
        return size * count;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        static_cast<Transfer*>(self)->AddHeaderLine(std::string_view(data, size * count));
        return size * count;
    }

    // "Content-Type: text/html" becomes the pair "Content-Type" and "text/html". Lines without a
    // name before a colon, such as the blank line that ends the headers, are dropped; repeated
    // names stay separate entries.
    void AddHeaderLine(std::string_view line) {
        line = Trim(line);
        if (line.starts_with("HTTP/")) {
            // A new answer begins (after a redirect or a 100 Continue): only the last one counts.
            statusLine = std::string(line);
            responseHeaders.clear();
            return;
        }
        const auto colon = line.find(':');
        if (colon != std::string_view::npos && colon > 0) {
            responseHeaders.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
        }
    }
};

}  // namespace

struct WebRequestSystem::Impl {
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::unordered_map<WebRequest*, std::unique_ptr<Transfer>> transfers;
};

namespace {

void AppendHeader(std::unique_ptr<curl_slist, ListDeleter>& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) {
        throw std::bad_alloc();
    }
    // The grown list contains the old nodes, so ownership is released before the reset; resetting
    // directly would free them. If appending fails, the old list is still owned.
    list.release();
    list.reset(grown);
}

void Check(CURLcode code) {
    if (code != CURLE_OK) {
        throw InvalidOperationException(std::string("The web request could not be set up: ") +
                                        curl_easy_strerror(code));
    }
}

void ConfigureMethodAndBody(CURL* easy, const WebRequest& request, std::unique_ptr<curl_slist, ListDeleter>& headers) {
    const std::string& method = request.Method();
    const auto& upload = request.UploadData();
    const bool hasContentType = request.GetRequestHeader("Content-Type").has_value();
    if (method == "HEAD") {
        // Makes libcurl send HEAD and expect no body in the answer; upload data is not sent.
        Check(curl_easy_setopt(easy, CURLOPT_NOBODY, 1L));
        return;
    }
    if (upload || MethodSendsEmptyBody(method)) {
        // Libcurl sends posted fields as "POST"; any other method name replaces that word.
        const std::string& bytes = upload ? *upload : std::string();
        // The size has to be set before the fields are copied: otherwise libcurl would measure the
        // bytes with strlen and cut them at the first zero byte. The copy is needed because
        // `bytes` ends with this block.
        Check(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size())));
        Check(curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, bytes.c_str()));
        if (method != "POST") {
            Check(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str()));
        }
        if (!hasContentType) {
            // Without this libcurl would call raw bytes a form; with no body nothing is typed.
            AppendHeader(headers, upload ? "Content-Type: application/octet-stream" : "Content-Type:");
        }
        return;
    }
    if (method != "GET") {
        Check(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str()));
    }
}

std::unique_ptr<Transfer> MakeTransfer(WebRequest& request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = &request;
    transfer->easy.reset(curl_easy_init());
    if (!transfer->easy) {
        throw InvalidOperationException("libcurl could not create a transfer.");
    }
    CURL* easy = transfer->easy.get();
    Check(curl_easy_setopt(easy, CURLOPT_URL, request.Url().c_str()));
    // Lets Pump find the Transfer again from a finished easy handle.
    Check(curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get()));
    Check(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    Check(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    Check(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    Check(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    Check(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L));
    Check(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody));
    Check(curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get()));
    Check(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader));
    Check(curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get()));
    // With zero or less, no limit is set on the total time.
    if (request.TimeoutMilliseconds() > 0) {
        Check(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.TimeoutMilliseconds()));
    }

    ConfigureMethodAndBody(easy, request, transfer->headers);
    for (const auto& [name, value] : request.RequestHeaders()) {
        // "Name;" is libcurl's way of sending a header with an empty value.
        AppendHeader(transfer->headers, value.empty() ? name + ";" : name + ": " + value);
    }
    // Bodies go at once instead of waiting for a 100 Continue that many servers never send.
    AppendHeader(transfer->headers, "Expect:");
    Check(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers.get()));
    return transfer;
}

// Empties the transfer's buffers into the outcome. A failed transfer is a ConnectionError whatever
// its status; a completed one with status 404 is a ProtocolError whose text is the status line,
// such as "HTTP/1.1 404 Not Found", and keeps its body and headers. Statuses below 400 count as
// success.
WebRequest::Outcome MakeOutcome(Transfer& transfer, CURLcode code) {
    WebRequest::Outcome outcome;
    long responseCode = 0;
    curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &responseCode);
    outcome.responseCode = responseCode;
    outcome.text = std::move(transfer.received);
    outcome.headers = std::move(transfer.responseHeaders);
    if (code != CURLE_OK) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.error = code == CURLE_OPERATION_TIMEDOUT ? "Request timeout" : curl_easy_strerror(code);
    } else if (responseCode >= 400) {
        outcome.result = WebRequestResult::ProtocolError;
        outcome.error = transfer.statusLine.empty() ? "HTTP " + std::to_string(responseCode) : transfer.statusLine;
    } else {
        outcome.result = WebRequestResult::Success;
    }
    return outcome;
}

}  // namespace

WebRequestSystem::WebRequestSystem(Runtime& runtime) : m_runtime(runtime), m_impl(std::make_unique<Impl>()) {
    InitCurlOnce();
    m_impl->multi.reset(curl_multi_init());
    if (!m_impl->multi) {
        throw InvalidOperationException("libcurl could not create its request pool.");
    }
    // Added last, so that a constructor that throws leaves no hook behind pointing at a dead
    // object.
    m_hookId = m_runtime.AddFrameHook([this] { Pump(); });
}

WebRequestSystem::~WebRequestSystem() {
    m_runtime.RemoveFrameHook(m_hookId);
    // The runtime is ending: whatever is still in flight is dropped without a completion.
    for (auto& [request, transfer] : m_impl->transfers) {
        curl_multi_remove_handle(m_impl->multi.get(), transfer->easy.get());
        request->m_system.reset();
        request->m_completions.clear();
        request->m_result = WebRequestResult::ConnectionError;
        request->m_error = "Request aborted";
    }
    m_impl->transfers.clear();
}

WebRequestSystem& WebRequestSystem::Current() {
    return Runtime::Current().Service<WebRequestSystem>();
}

std::size_t WebRequestSystem::InFlight() const {
    return m_impl->transfers.size();
}

void WebRequestSystem::Start(WebRequest& request) {
    auto transfer = MakeTransfer(request);
    // On failure the transfer is freed here and the request is never listed as in flight.
    if (const CURLMcode code = curl_multi_add_handle(m_impl->multi.get(), transfer->easy.get()); code != CURLM_OK) {
        throw InvalidOperationException(std::string("The web request could not be started: ") +
                                        curl_multi_strerror(code));
    }
    m_impl->transfers.emplace(&request, std::move(transfer));
}

bool WebRequestSystem::Cancel(WebRequest& request) {
    // The extracted node keeps the transfer alive until the return, so its handle can still be
    // removed from the multi handle. No completion runs.
    auto node = m_impl->transfers.extract(&request);
    if (node.empty()) {
        return false;
    }
    curl_multi_remove_handle(m_impl->multi.get(), node.mapped()->easy.get());
    return true;
}

void WebRequestSystem::Pump() {
    if (m_impl->transfers.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(m_impl->multi.get(), &running);

    struct Finished {
        // Expires with the request. If A and B finish in the same frame and A's completion
        // destroys B, B is skipped instead of being reached through a dangling pointer.
        std::weak_ptr<WebRequest*> life;
        WebRequest* request;
        WebRequest::Outcome outcome;
    };
    // Gather first, complete afterwards: a completion may destroy or start other requests.
    std::vector<Finished> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_impl->multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = message->easy_handle;
        // Copied now because removing the handle below invalidates the message.
        const CURLcode code = message->data.result;
        char* opaque = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &opaque);
        auto* transfer = reinterpret_cast<Transfer*>(opaque);
        // Taken out before any completion runs, so the request no longer counts as in flight by
        // then; the node keeps the transfer alive for MakeOutcome.
        auto node = m_impl->transfers.extract(transfer->request);
        curl_multi_remove_handle(m_impl->multi.get(), easy);
        finished.push_back({transfer->request->m_life, transfer->request, MakeOutcome(*transfer, code)});
    }
    for (auto& done : finished) {
        if (!done.life.expired()) {
            done.request->Finish(std::move(done.outcome));
        }
    }
}

void WebRequestSystem::WaitForActivity(std::chrono::milliseconds limit) {
    // Without this check curl_multi_poll would sleep for the whole limit even with nothing to wait
    // for.
    if (m_impl->transfers.empty()) {
        return;
    }
    curl_multi_poll(m_impl->multi.get(), nullptr, 0, static_cast<int>(limit.count()), nullptr);
}

}  // namespace Engine
