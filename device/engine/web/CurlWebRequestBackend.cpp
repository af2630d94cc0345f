#include "engine/web/CurlWebRequestBackend.h"

#include "engine/Exception.h"
#include "engine/Runtime.h"
#include "engine/web/CurlLibrary.h"
#include "engine/web/WebRequest.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {
namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { CurlLibrary::Get().easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { CurlLibrary::Get().multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { CurlLibrary::Get().slist_free_all(list); }
};

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool MethodSendsEmptyBody(std::string_view method) {
    return method == "POST" || method == "PUT" || method == "PATCH";
}

// One request in flight: the easy handle and what has arrived so far.
struct Transfer {
    WebRequest* request = nullptr;
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, ListDeleter> headers;
    std::string received;
    std::string statusLine;
    std::vector<WebRequest::Header> responseHeaders;

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        static_cast<Transfer*>(self)->received.append(data, size * count);
        return size * count;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        static_cast<Transfer*>(self)->AddHeaderLine(std::string_view(data, size * count));
        return size * count;
    }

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

using SteadyClock = std::chrono::steady_clock;

// Transfers move on through libcurl's socket interface, so that between frames the host can
// sleep until one of the sockets is ready or libcurl's timer is due.
struct CurlWebRequestBackend::Impl {
    // Declared before the pool: libcurl may still report sockets while the pool is cleaned up.
    std::map<curl_socket_t, int> sockets;  // what libcurl waits for on each (CURL_POLL_*)
    std::optional<SteadyClock::time_point> timerDue;
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::unordered_map<WebRequest*, std::unique_ptr<Transfer>> transfers;

    CURLM* Pool();

    static int OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
        auto& impl = *static_cast<Impl*>(self);
        if (what == CURL_POLL_REMOVE) {
            impl.sockets.erase(socket);
        } else {
            impl.sockets[socket] = what;
        }
        return 0;
    }

    static int OnTimer(CURLM*, long timeoutMs, void* self) {
        auto& impl = *static_cast<Impl*>(self);
        impl.timerDue =
            timeoutMs < 0 ? std::nullopt : std::optional(SteadyClock::now() + std::chrono::milliseconds(timeoutMs));
        return 0;
    }

    std::vector<pollfd> PollList() const {
        std::vector<pollfd> list;
        list.reserve(sockets.size());
        for (const auto& [socket, what] : sockets) {
            short events = 0;
            if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) {
                events |= POLLIN;
            }
            if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) {
                events |= POLLOUT;
            }
            list.push_back({socket, events, 0});
        }
        return list;
    }

    // Hands libcurl every socket that is ready and its timer if due, without waiting.
    void Drive() {
        auto list = PollList();
        if (!list.empty() && poll(list.data(), list.size(), 0) > 0) {
            for (const pollfd& entry : list) {
                int mask = 0;
                if (entry.revents & (POLLIN | POLLHUP)) {
                    mask |= CURL_CSELECT_IN;
                }
                if (entry.revents & POLLOUT) {
                    mask |= CURL_CSELECT_OUT;
                }
                if (entry.revents & (POLLERR | POLLNVAL)) {
                    mask |= CURL_CSELECT_ERR;
                }
                if (mask != 0) {
                    int running = 0;
                    CurlLibrary::Get().multi_socket_action(multi.get(), entry.fd, mask, &running);
                }
            }
        }
        if (timerDue && SteadyClock::now() >= *timerDue) {
            timerDue.reset();  // libcurl sets the next one through OnTimer
            int running = 0;
            CurlLibrary::Get().multi_socket_action(multi.get(), CURL_SOCKET_TIMEOUT, 0, &running);
        }
    }
};

namespace {

void AppendHeader(std::unique_ptr<curl_slist, ListDeleter>& list, const std::string& line) {
    curl_slist* grown = CurlLibrary::Get().slist_append(list.get(), line.c_str());
    if (!grown) {
        throw std::bad_alloc();
    }
    list.release();
    list.reset(grown);
}

void Check(CURLcode code) {
    if (code != CURLE_OK) {
        throw InvalidOperationException(std::string("The web request could not be set up: ") +
                                        CurlLibrary::Get().easy_strerror(code));
    }
}

void ConfigureMethodAndBody(CURL* easy, const WebRequest& request, std::unique_ptr<curl_slist, ListDeleter>& headers) {
    const std::string& method = request.Method();
    const auto& upload = request.UploadData();
    const bool hasContentType = request.GetRequestHeader("Content-Type").has_value();
    if (method == "HEAD") {
        Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_NOBODY, 1L));
        return;
    }
    if (upload || MethodSendsEmptyBody(method)) {
        // Libcurl sends posted fields as "POST"; any other method name replaces that word.
        const std::string& bytes = upload ? *upload : std::string();
        Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size())));
        Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, bytes.c_str()));
        if (method != "POST") {
            Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str()));
        }
        if (!hasContentType) {
            // Without this libcurl would call raw bytes a form; with no body nothing is typed.
            AppendHeader(headers, upload ? "Content-Type: application/octet-stream" : "Content-Type:");
        }
        return;
    }
    if (method != "GET") {
        Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str()));
    }
}

std::unique_ptr<Transfer> MakeTransfer(WebRequest& request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = &request;
    transfer->easy.reset(CurlLibrary::Get().easy_init());
    if (!transfer->easy) {
        throw InvalidOperationException("libcurl could not create a transfer.");
    }
    CURL* easy = transfer->easy.get();
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_URL, request.Url().c_str()));
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_PRIVATE, transfer.get()));
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_MAXREDIRS, 10L));
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody));
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get()));
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader));
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get()));
    if (request.TimeoutMilliseconds() > 0) {
        Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.TimeoutMilliseconds()));
    }

    ConfigureMethodAndBody(easy, request, transfer->headers);
    for (const auto& [name, value] : request.RequestHeaders()) {
        // "Name;" is libcurl's way of sending a header with an empty value.
        AppendHeader(transfer->headers, value.empty() ? name + ";" : name + ": " + value);
    }
    // Bodies go at once instead of waiting for a 100 Continue that many servers never send.
    AppendHeader(transfer->headers, "Expect:");
    Check(CurlLibrary::Get().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers.get()));
    return transfer;
}

WebRequest::Outcome MakeOutcome(Transfer& transfer, CURLcode code) {
    WebRequest::Outcome outcome;
    long responseCode = 0;
    CurlLibrary::Get().easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &responseCode);
    outcome.responseCode = responseCode;
    outcome.text = std::move(transfer.received);
    outcome.headers = std::move(transfer.responseHeaders);
    if (code != CURLE_OK) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.error = code == CURLE_OPERATION_TIMEDOUT ? "Request timeout" : CurlLibrary::Get().easy_strerror(code);
    } else if (responseCode >= 400) {
        outcome.result = WebRequestResult::ProtocolError;
        outcome.error = transfer.statusLine.empty() ? "HTTP " + std::to_string(responseCode) : transfer.statusLine;
    } else {
        outcome.result = WebRequestResult::Success;
    }
    return outcome;
}

}  // namespace

CurlWebRequestBackend::CurlWebRequestBackend() : m_impl(std::make_unique<Impl>()) {}

CurlWebRequestBackend::~CurlWebRequestBackend() {
    for (auto& [request, transfer] : m_impl->transfers) {
        CurlLibrary::Get().multi_remove_handle(m_impl->multi.get(), transfer->easy.get());
    }
    m_impl->transfers.clear();
}

// The pool is made for the first request, so that libcurl loads only when one is made.
CURLM* CurlWebRequestBackend::Impl::Pool() {
    if (!multi) {
        const CurlLibrary& curl = CurlLibrary::Get();
        multi.reset(curl.multi_init());
        if (!multi) {
            throw InvalidOperationException("libcurl could not create its request pool.");
        }
        curl.multi_setopt(multi.get(), CURLMOPT_SOCKETFUNCTION, &Impl::OnSocket);
        curl.multi_setopt(multi.get(), CURLMOPT_SOCKETDATA, this);
        curl.multi_setopt(multi.get(), CURLMOPT_TIMERFUNCTION, &Impl::OnTimer);
        curl.multi_setopt(multi.get(), CURLMOPT_TIMERDATA, this);
    }
    return multi.get();
}

void CurlWebRequestBackend::Start(WebRequest& request) {
    auto transfer = MakeTransfer(request);
    CURLM* pool = m_impl->Pool();
    if (const CURLMcode code = CurlLibrary::Get().multi_add_handle(pool, transfer->easy.get()); code != CURLM_OK) {
        throw InvalidOperationException(std::string("The web request could not be started: ") +
                                        CurlLibrary::Get().multi_strerror(code));
    }
    m_impl->transfers.emplace(&request, std::move(transfer));
}

bool CurlWebRequestBackend::Cancel(WebRequest& request) {
    auto node = m_impl->transfers.extract(&request);
    if (node.empty()) {
        return false;
    }
    CurlLibrary::Get().multi_remove_handle(m_impl->multi.get(), node.mapped()->easy.get());
    return true;
}

std::size_t CurlWebRequestBackend::InFlight() const {
    return m_impl->transfers.size();
}

std::vector<WebRequest*> CurlWebRequestBackend::InFlightRequests() const {
    std::vector<WebRequest*> requests;
    for (const auto& [request, transfer] : m_impl->transfers) {
        requests.push_back(request);
    }
    return requests;
}

std::vector<WebRequestBackend::Finished> CurlWebRequestBackend::Collect() {
    std::vector<Finished> finished;
    if (m_impl->transfers.empty()) {
        return finished;
    }
    m_impl->Drive();
    int left = 0;
    while (CURLMsg* message = CurlLibrary::Get().multi_info_read(m_impl->multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        char* opaque = nullptr;
        CurlLibrary::Get().easy_getinfo(easy, CURLINFO_PRIVATE, &opaque);
        auto* transfer = reinterpret_cast<Transfer*>(opaque);
        auto node = m_impl->transfers.extract(transfer->request);
        CurlLibrary::Get().multi_remove_handle(m_impl->multi.get(), easy);
        finished.push_back({transfer->request, MakeOutcome(*transfer, code)});
    }
    return finished;
}

void CurlWebRequestBackend::WaitForActivity(std::chrono::milliseconds limit) {
    if (m_impl->transfers.empty()) {
        return;
    }
    auto wait = limit;
    if (m_impl->timerDue) {
        const auto untilTimer = std::chrono::ceil<std::chrono::milliseconds>(*m_impl->timerDue - SteadyClock::now());
        wait = std::clamp(untilTimer, std::chrono::milliseconds(0), limit);
    }
    auto list = m_impl->PollList();
    poll(list.data(), list.size(), static_cast<int>(wait.count()));
}

void CurlWebRequestBackend::AddDemand(FrameDemand& demand) const {
    if (m_impl->transfers.empty()) {
        return;
    }
    if (m_impl->timerDue && (!demand.wakeAt || *m_impl->timerDue < *demand.wakeAt)) {
        demand.wakeAt = m_impl->timerDue;
    }
    for (const auto& entry : m_impl->PollList()) {
        demand.sockets.push_back({entry.fd, (entry.events & POLLIN) != 0, (entry.events & POLLOUT) != 0});
    }
}

}  // namespace Engine
