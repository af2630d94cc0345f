#include "platform/http/HttpUrlConnectionBackend.h"

#include "engine/Exception.h"
#include "engine/MainLoopWaker.h"
#include "engine/Runtime.h"
#include "platform/http/HttpClasses.h"
#include "platform/java/GlobalRef.h"
#include "platform/java/JavaException.h"
#include "platform/java/Jvm.h"
#include "platform/java/LocalRef.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>
#include <cctype>
#include <climits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace Platform::Http {

using Engine::WebRequest;
using Engine::WebRequestResult;
using Java::GlobalRef;
using Java::Jvm;
using Java::LocalRef;
using SteadyClock = std::chrono::steady_clock;

// What one exchange's thread needs, copied from the request at Start: the request itself is
// the main thread's.
struct HttpUrlConnectionBackend::Exchange {
    WebRequest* request = nullptr;
    std::string url;
    std::string method;
    std::vector<WebRequest::Header> headers;
    std::optional<std::string> upload;
    long timeoutMilliseconds = 0;
    std::optional<SteadyClock::time_point> deadline;

    // Under Shared::mutex.
    bool abandoned = false;
    GlobalRef connection;
};

// Outlives the backend: threads of abandoned exchanges may still finish after it is gone.
struct HttpUrlConnectionBackend::Shared {
    std::mutex mutex;
    std::vector<std::pair<std::shared_ptr<Exchange>, WebRequest::Outcome>> finished;
    int readFd = -1;
    int writeFd = -1;

    Shared() {
        int fds[2];
        if (pipe(fds) != 0) {
            throw Engine::InvalidOperationException("The web request facility could not make its wake pipe.");
        }
        for (int fd : fds) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        readFd = fds[0];
        writeFd = fds[1];
    }
    ~Shared() {
        close(readFd);
        close(writeFd);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    void Drain() const {
        std::array<char, 64> sink{};
        while (read(readFd, sink.data(), sink.size()) > 0) {
        }
    }
};

namespace {

bool MethodSendsEmptyBody(std::string_view method) {
    return method == "POST" || method == "PUT" || method == "PATCH";
}

bool HasHeader(const std::vector<WebRequest::Header>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const WebRequest::Header& header) {
        return std::equal(header.first.begin(), header.first.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    });
}

LocalRef<jobject> NewBytes(JNIEnv* env, std::string_view bytes) {
    jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
    Java::JavaException::ThrowIfPending(env);
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
    return LocalRef<jobject>(env, array);
}

void SendBody(JNIEnv* env, const LocalRef<jobject>& connection, std::string_view bytes) {
    HttpUrlConnectionClass::Call(connection, HttpUrlConnectionClass::Method::SetDoOutput, true);
    HttpUrlConnectionClass::Call(connection, HttpUrlConnectionClass::Method::SetFixedLengthStreamingMode,
                                 static_cast<std::int64_t>(bytes.size()));
    auto stream =
        HttpUrlConnectionClass::Call<LocalRef<jobject>>(connection, HttpUrlConnectionClass::Method::GetOutputStream);
    constexpr std::size_t CHUNK = 64 * 1024;
    for (std::size_t at = 0; at < bytes.size(); at += CHUNK) {
        auto chunk = NewBytes(env, bytes.substr(at, CHUNK));
        OutputStreamClass::Call(stream, OutputStreamClass::Method::Write, chunk);
    }
    OutputStreamClass::Call(stream, OutputStreamClass::Method::Close);
}

std::string ReadAll(JNIEnv* env, const LocalRef<jobject>& stream) {
    std::string text;
    constexpr jsize CHUNK = 64 * 1024;
    LocalRef<jobject> buffer(env, env->NewByteArray(CHUNK));
    Java::JavaException::ThrowIfPending(env);
    std::vector<char> bytes(CHUNK);  // off the stack: a platform thread's is small
    for (;;) {
        const std::int32_t count = InputStreamClass::Call<std::int32_t>(stream, InputStreamClass::Method::Read, buffer);
        if (count < 0) {
            break;
        }
        env->GetByteArrayRegion(static_cast<jbyteArray>(buffer.Get()), 0, count,
                                reinterpret_cast<jbyte*>(bytes.data()));
        text.append(bytes.data(), static_cast<std::size_t>(count));
    }
    InputStreamClass::Call(stream, InputStreamClass::Method::Close);
    return text;
}

// The blocking part, on the exchange's own thread.
WebRequest::Outcome Perform(HttpUrlConnectionBackend::Shared& shared, HttpUrlConnectionBackend::Exchange& exchange) {
    using Http = HttpUrlConnectionClass;
    WebRequest::Outcome outcome;
    try {
        JNIEnv* env = Jvm::Env();
        auto url = UrlClass::New(UrlClass::Method::Construct, exchange.url);
        auto connection = UrlClass::Call<LocalRef<jobject>>(url, UrlClass::Method::OpenConnection);
        {
            std::lock_guard lock(shared.mutex);
            if (exchange.abandoned) {
                return outcome;
            }
            exchange.connection = GlobalRef(env, connection.Get());
        }
        Http::Call(connection, Http::Method::SetInstanceFollowRedirects, true);
        Http::Call(connection, Http::Method::SetUseCaches, false);
        if (exchange.timeoutMilliseconds > 0) {
            const auto limit = static_cast<std::int32_t>(std::min<long>(exchange.timeoutMilliseconds, INT_MAX));
            Http::Call(connection, Http::Method::SetConnectTimeout, limit);
            Http::Call(connection, Http::Method::SetReadTimeout, limit);
        }
        Http::Call(connection, Http::Method::SetRequestMethod, exchange.method);
        for (const auto& [name, value] : exchange.headers) {
            Http::Call(connection, Http::Method::SetRequestProperty, name, value);
        }
        if (exchange.upload) {
            if (!HasHeader(exchange.headers, "Content-Type")) {
                // Else the platform would call raw bytes a form.
                Http::Call(connection, Http::Method::SetRequestProperty, "Content-Type", "application/octet-stream");
            }
            SendBody(env, connection, *exchange.upload);
        } else if (MethodSendsEmptyBody(exchange.method)) {
            // An empty body said as such: some servers wait for a body that has no length.
            SendBody(env, connection, {});
        }
        outcome.responseCode = Http::Call<std::int32_t>(connection, Http::Method::GetResponseCode);
        const std::string statusLine =
            Http::Call<std::optional<std::string>>(connection, Http::Method::GetHeaderField, 0).value_or("");
        for (std::int32_t i = 1;; ++i) {
            auto name = Http::Call<std::optional<std::string>>(connection, Http::Method::GetHeaderFieldKey, i);
            auto value = Http::Call<std::optional<std::string>>(connection, Http::Method::GetHeaderField, i);
            if (!name && !value) {
                break;
            }
            if (name) {
                outcome.headers.emplace_back(std::move(*name), value.value_or(""));
            }
        }
        if (exchange.method != "HEAD") {
            // An error status's body comes through the error stream; it may have none.
            auto stream = outcome.responseCode >= 400
                              ? Http::Call<LocalRef<jobject>>(connection, Http::Method::GetErrorStream)
                              : Http::Call<LocalRef<jobject>>(connection, Http::Method::GetInputStream);
            if (stream) {
                outcome.text = ReadAll(env, stream);
            }
        }
        if (outcome.responseCode >= 400) {
            outcome.result = WebRequestResult::ProtocolError;
            outcome.error = statusLine.empty() ? "HTTP " + std::to_string(outcome.responseCode) : statusLine;
        } else {
            outcome.result = WebRequestResult::Success;
        }
    } catch (const Java::JavaException& error) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.error = error.ClassName() == "java.net.SocketTimeoutException" ? "Request timeout" : error.what();
    } catch (const std::exception& error) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.error = error.what();
    }
    return outcome;
}

void RunExchange(std::shared_ptr<HttpUrlConnectionBackend::Shared> shared,
                 std::shared_ptr<HttpUrlConnectionBackend::Exchange> exchange) {
    auto outcome = Perform(*shared, *exchange);
    {
        std::lock_guard lock(shared->mutex);
        exchange->connection.Reset();
        if (exchange->abandoned) {
            return;
        }
        shared->finished.emplace_back(exchange, std::move(outcome));
    }
    const char one = 1;
    [[maybe_unused]] const auto written = write(shared->writeFd, &one, 1);
    Engine::MainLoopWaker::Wake();
}

// Closes the connection of an exchange nobody waits for any more, off the main thread: the
// platform's disconnect may wait for the thread that is reading.
void Disconnect(GlobalRef connection) {
    if (!connection) {
        return;
    }
    std::thread([connection = std::move(connection)]() mutable {
        try {
            HttpUrlConnectionClass::Call(connection, HttpUrlConnectionClass::Method::Disconnect);
        } catch (const std::exception&) {
            // The exchange is over either way.
        }
        connection.Reset();
    }).detach();
}

}  // namespace

HttpUrlConnectionBackend::HttpUrlConnectionBackend() : m_shared(std::make_shared<Shared>()) {}

HttpUrlConnectionBackend::~HttpUrlConnectionBackend() {
    for (auto& [request, exchange] : m_inFlight) {
        GlobalRef connection;
        {
            std::lock_guard lock(m_shared->mutex);
            exchange->abandoned = true;
            connection = std::move(exchange->connection);
        }
        Disconnect(std::move(connection));
    }
}

void HttpUrlConnectionBackend::Start(WebRequest& request) {
    if (request.UploadData() && (request.Method() == "GET" || request.Method() == "HEAD")) {
        throw Engine::InvalidOperationException("The platform's HTTP stack sends no body with " + request.Method() +
                                                ".");
    }
    auto exchange = std::make_shared<Exchange>();
    exchange->request = &request;
    exchange->url = request.Url();
    exchange->method = request.Method();
    exchange->headers = request.RequestHeaders();
    exchange->upload = request.UploadData();
    exchange->timeoutMilliseconds = request.TimeoutMilliseconds();
    if (exchange->timeoutMilliseconds > 0) {
        exchange->deadline = SteadyClock::now() + std::chrono::milliseconds(exchange->timeoutMilliseconds);
    }
    std::thread(RunExchange, m_shared, exchange).detach();
    m_inFlight.emplace(&request, std::move(exchange));
}

bool HttpUrlConnectionBackend::Cancel(WebRequest& request) {
    auto node = m_inFlight.extract(&request);
    if (node.empty()) {
        return false;
    }
    GlobalRef connection;
    {
        std::lock_guard lock(m_shared->mutex);
        node.mapped()->abandoned = true;
        connection = std::move(node.mapped()->connection);
    }
    Disconnect(std::move(connection));
    return true;
}

std::vector<HttpUrlConnectionBackend::Finished> HttpUrlConnectionBackend::Collect() {
    std::vector<Finished> done;
    m_shared->Drain();
    std::vector<std::pair<std::shared_ptr<Exchange>, WebRequest::Outcome>> arrived;
    {
        std::lock_guard lock(m_shared->mutex);
        arrived.swap(m_shared->finished);
    }
    for (auto& [exchange, outcome] : arrived) {
        auto found = m_inFlight.find(exchange->request);
        if (found != m_inFlight.end() && found->second == exchange) {
            m_inFlight.erase(found);
            done.push_back({exchange->request, std::move(outcome)});
        }
    }
    // The whole exchange's time is the main thread's to keep: a slow answer is given up here.
    const auto now = SteadyClock::now();
    std::vector<WebRequest*> late;
    for (const auto& [request, exchange] : m_inFlight) {
        if (exchange->deadline && now >= *exchange->deadline) {
            late.push_back(request);
        }
    }
    for (WebRequest* request : late) {
        Cancel(*request);
        WebRequest::Outcome outcome;
        outcome.result = WebRequestResult::ConnectionError;
        outcome.error = "Request timeout";
        done.push_back({request, std::move(outcome)});
    }
    return done;
}

std::size_t HttpUrlConnectionBackend::InFlight() const {
    return m_inFlight.size();
}

std::vector<WebRequest*> HttpUrlConnectionBackend::InFlightRequests() const {
    std::vector<WebRequest*> requests;
    for (const auto& [request, exchange] : m_inFlight) {
        requests.push_back(request);
    }
    return requests;
}

void HttpUrlConnectionBackend::AddDemand(Engine::FrameDemand& demand) const {
    if (m_inFlight.empty()) {
        return;
    }
    demand.sockets.push_back({m_shared->readFd, true, false});
    for (const auto& [request, exchange] : m_inFlight) {
        if (exchange->deadline && (!demand.wakeAt || *exchange->deadline < *demand.wakeAt)) {
            demand.wakeAt = exchange->deadline;
        }
    }
}

void HttpUrlConnectionBackend::WaitForActivity(std::chrono::milliseconds limit) {
    auto wait = limit;
    for (const auto& [request, exchange] : m_inFlight) {
        if (exchange->deadline) {
            const auto until = std::chrono::ceil<std::chrono::milliseconds>(*exchange->deadline - SteadyClock::now());
            wait = std::clamp(until, std::chrono::milliseconds(0), wait);
        }
    }
    pollfd entry{m_shared->readFd, POLLIN, 0};
    poll(&entry, 1, static_cast<int>(wait.count()));
}

}  // namespace Platform::Http
