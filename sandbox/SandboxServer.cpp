/*
 * Runs the sandbox platform as an HTTP server on the loopback address, with an API, payment pages,
 * static files and control routes. Impl's constructor checks the options, configures httplib,
 * registers the routes and starts the accept thread, so a constructed server is already listening.
 * Worker threads run the handlers, which check the request, use the shared state object and answer
 * with JSON or HTML. The platform's main POST endpoints run inside a wrapper that applies the
 * fault set for them. Stop wakes delayed handlers, stops httplib and joins the thread.
 */
#include "sandbox/SandboxServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>

#include <httplib.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "sandbox/FaultTable.h"
#include "sandbox/Pages.h"
#include "sandbox/SandboxState.h"

namespace Sandbox {

namespace {

// Also goes into BaseUrl, and so into the transaction links handed to clients.
constexpr const char* HOST = "127.0.0.1";
constexpr const char* JSON_TYPE = "application/json";
constexpr const char* HTML_TYPE = "text/html; charset=utf-8";
// This is 1,048,576 bytes, or 1 MiB. httplib refuses a longer body with 413, and the error handler
// in Configure words the answer.
constexpr std::size_t MAX_BODY_BYTES = 1 << 20;
// Compared with std::string::size, so it counts bytes and not characters.
constexpr std::size_t MAX_USER_NAME = 64;
constexpr const char* DEFAULT_USER = "player1";

// Validation and payment codes differ; these are the platform's.
constexpr int VALIDATE_SUCCESS = 0;
constexpr int VALIDATE_PRODUCTION_SUCCESS = 200;
constexpr int VALIDATE_ID_ERROR = -1;
constexpr int VALIDATE_INVALID_TOKEN = 401;
constexpr int EXCEPTION_CODE = -99;
constexpr int PAYMENT_SUCCESS = 1;
constexpr int PAYMENT_CREATION_ERROR = 0;
constexpr int PAYMENT_HANDLER_ERROR = -1;
constexpr int PAYMENT_ID_ERROR = -2;

constexpr const char* INVALID_IDS = "Invalid merchantId or serviceId";
constexpr const char* INVALID_TOKEN = "Invalid token";
constexpr const char* MALFORMED = "Malformed request";
// Ends right after the `data` key, so it is not valid JSON and a client's parser has to fail on
// it.
constexpr const char* MALFORMED_BODY = "{\"code\":0,\"data\":";

const std::vector<std::string> EVENT_NAMES = {"completedRegistration", "login", "stepCompletion",
                                              "tutorialCompletion", "levelAchieved"};

// The status defaults to 200 for refusals too: handlers such as Login report those through the
// `code` member of the body and not through HTTP.
void SendJson(httplib::Response& res, const Json& body, int status = 200) {
    res.status = status;
    res.set_content(JsonBody::Write(body), JSON_TYPE);
}

void SendHtml(httplib::Response& res, const std::string& html, int status = 200) {
    res.status = status;
    res.set_content(html, HTML_TYPE);
}

Json Answer(int code, const std::string& message) {
    return Json{{"code", code}, {"message", message}};
}

// A refusal passes nullptr as `data`, so the member is still there, as null, and clients find the
// same shape on success and failure.
Json AnswerWithData(int code, Json data, const std::string& message) {
    return Json{{"code", code}, {"data", std::move(data)}, {"message", message}};
}

Json NotFound() {
    return Answer(EXCEPTION_CODE, "Not found");
}

// Broken JSON and valid JSON that is not an object are treated alike, so a handler can call find
// on the result without a further check.
std::optional<Json> ObjectBody(const httplib::Request& req) {
    auto body = JsonBody::Parse(req.body);
    if (!body || !body->is_object()) {
        return std::nullopt;
    }
    return body;
}

// A missing member and one of another type both read as empty, so callers need only one test for
// either case.
std::string TextMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "USD" passes; "usd" and "EURO" do not. The code is not looked up in any list of currencies.
bool IsCurrencyCode(const std::string& code) {
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Differences are gathered over the whole length and judged only at the end, so the number of
    // steps does not depend on where the first difference lies.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

// httplib gives a handler no socket; the connection is found among the process's sockets by
// its two addresses. Shutting it down (not closing it) leaves the descriptor to httplib, whose
// answer then goes nowhere, and the client sees the connection end without an answer.
void DropConnection(const httplib::Request& req) {
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) {
        return;
    }
    while (const auto* entry = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips names that are not whole numbers, such as the `.` and `..` entries of the
        // directory.
        if (end == entry->d_name || *end != '\0') {
            continue;
        }
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        const int socket = static_cast<int>(fd);
        // Descriptors that are not sockets fail the first call, and a listening socket fails the
        // second because it has no peer.
        if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 || local.sin_family != AF_INET) {
            continue;
        }
        char peerAddress[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, peerAddress, sizeof peerAddress);
        // The addresses hold ports in network byte order, hence ntohs. Both ports and the peer's
        // address have to match, which singles out the connection this request came in on.
        if (ntohs(local.sin_port) == req.local_port && ntohs(peer.sin_port) == req.remote_port &&
            req.remote_addr == peerAddress) {
            shutdown(socket, SHUT_RDWR);
            break;
        }
    }
    closedir(fds);
}

// httplib listens with a backlog of 5: a burst of new connections overflows it and the
// dropped connects are retried by the client's kernel only after a second.
class WideBacklogServer : public httplib::Server {
public:
    // Has to run after binding, when the socket exists; listen on a socket that already listens
    // only changes its backlog.
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

// Reads the order out of a payment request; the first problem found is the answer's message.
struct OrderReading {
    // Complete only while `problem` is empty; otherwise it holds whatever was read before the
    // problem was found.
    PaymentRecord payment;
    std::string problem;
};

bool ReadOptionalTexts(const Json& object, std::initializer_list<std::pair<const char*, std::string*>> members) {
    // Stops at the first member of a wrong type; targets before it have been written by then, so a
    // caller must discard the result on false.
    for (const auto& [name, out] : members) {
        if (!JsonBody::OptionalText(object, name, *out)) {
            return false;
        }
    }
    return true;
}

// An empty string means success; otherwise the text is the message for the client and `quantity`
// is not to be used.
std::string ReadQuantity(const Json& item, int& quantity) {
    const auto it = item.find("quantity");
    if (it == item.end() || !it->is_number_integer()) {
        return MALFORMED;
    }
    // The JSON parser stores a non-negative integer as unsigned and a negative one as signed, so
    // both kinds need a branch. 3 is accepted, 0 and -1 are not positive, 2147483648 is too large
    // for int, and 2.0 is not an integer and has already counted as malformed.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return "Quantity is too large";
        }
        quantity = static_cast<int>(value);
        return quantity > 0 ? std::string() : "Quantity must be positive";
    }
    const auto value = it->get<std::int64_t>();
    if (value <= 0) {
        return "Quantity must be positive";
    }
    if (value > std::numeric_limits<int>::max()) {
        return "Quantity is too large";
    }
    quantity = static_cast<int>(value);
    return {};
}

std::string ReadUnitPrice(const Json& item, double& unitPrice) {
    const auto it = item.find("unitPrice");
    if (it == item.end() || !it->is_number()) {
        return "Unit price must be a number";
    }
    unitPrice = it->get<double>();
    if (!std::isfinite(unitPrice)) {
        return "Unit price must be a number";
    }
    // A price of zero passes; only a negative one is refused.
    return unitPrice < 0 ? "Unit price must not be negative" : std::string();
}

// The checks stop at the first failure, so an order with several mistakes is answered with the
// earliest one: order id, shape and texts, unit price, quantity, total, then currency. The user is
// not read here; CreatePayment fills it in from the token.
OrderReading ReadOrder(const Json& body) {
    OrderReading reading;
    auto& payment = reading.payment;
    auto& item = payment.item;
    const auto orderId = body.find("orderId");
    if (orderId == body.end() || !orderId->is_string() || orderId->get<std::string>().empty()) {
        reading.problem = "Order id is required";
        return reading;
    }
    payment.orderId = orderId->get<std::string>();
    const auto itemJson = body.find("item");
    const auto hideLogo = body.find("hideLogo");
    // Missing and null are both accepted and later count as false; a value of any other type than
    // boolean makes the order malformed.
    const bool hideLogoOk = hideLogo == body.end() || hideLogo->is_null() || hideLogo->is_boolean();
    if (itemJson == body.end() || !itemJson->is_object() || !hideLogoOk ||
        !ReadOptionalTexts(body, {{"callbackUrl", &payment.callbackUrl},
                                  {"message", &payment.message},
                                  {"languageCode", &payment.languageCode}}) ||
        !ReadOptionalTexts(*itemJson, {{"itemId", &item.itemId},
                                       {"itemName", &item.itemName},
                                       {"imageUrl", &item.imageUrl},
                                       {"description", &item.description}})) {
        reading.problem = MALFORMED;
        return reading;
    }
    payment.hideLogo = hideLogo != body.end() && hideLogo->is_boolean() && hideLogo->get<bool>();
    // The assignment inside the condition stores the message and tests it in one step; an empty
    // message means that the price was read.
    if (reading.problem = ReadUnitPrice(*itemJson, item.unitPrice); !reading.problem.empty()) {
        return reading;
    }
    if (reading.problem = ReadQuantity(*itemJson, item.quantity); !reading.problem.empty()) {
        return reading;
    }
    // Price and quantity can both be finite while their product is not: 1e308 times 2 overflows to
    // infinity, which the pages could not show as an amount.
    if (!std::isfinite(item.unitPrice * item.quantity)) {
        reading.problem = "Amount is too large";
        return reading;
    }
    payment.currency = TextMember(body, "currency");
    if (!IsCurrencyCode(payment.currency)) {
        reading.problem = "Invalid currency code";
    }
    return reading;
}

Json FaultJson(const Fault& fault) {
    return Json{{"delayMs", fault.delayMs}, {"status", fault.status}, {"malformed", fault.malformed}, {"drop", fault.drop}};
}

// Reads a control API fault; members left out keep their defaults.
std::string ReadFault(const Json& body, std::string& endpoint, Fault& fault) {
    endpoint = TextMember(body, "endpoint");
    // The endpoint is checked first, so a wrong name is reported even if the other members are
    // malformed too. A missing name reads as empty and is checked in the same way.
    if (!Fault::IsEndpoint(endpoint)) {
        return "Unknown endpoint";
    }
    const auto readInt = [&body](const char* name, int& out) {
        const auto it = body.find(name);
        // Missing and null count as success and leave `out` alone, which is how the default in
        // `fault` stays in place.
        if (it == body.end() || it->is_null()) {
            return true;
        }
        if (!it->is_number_integer() || *it < std::numeric_limits<int>::min() || *it > std::numeric_limits<int>::max()) {
            return false;
        }
        out = it->get<int>();
        return true;
    };
    const auto readBool = [&body](const char* name, bool& out) {
        const auto it = body.find(name);
        if (it == body.end() || it->is_null()) {
            return true;
        }
        if (!it->is_boolean()) {
            return false;
        }
        out = it->get<bool>();
        return true;
    };
    if (!readInt("delayMs", fault.delayMs) || !readInt("status", fault.status) ||
        !readBool("malformed", fault.malformed) || !readBool("drop", fault.drop)) {
        return MALFORMED;
    }
    // The types are right by now; the values are left to the same check that the constructor
    // applies to the faults in its options.
    return fault.Problem();
}

}  // namespace

// Holds the server, its state and its handlers. Handlers run on several worker threads at once, so
// a new one should keep its working data in locals and must not change the plain members, which
// have no lock of their own. The members declared first are public because SandboxServer uses them
// directly.
class SandboxServer::Impl {
public:
    // Throws on an unknown endpoint, a fault with a problem, fewer than one thread, or a port that
    // cannot be bound. The options are checked before a socket is opened, and the accept thread is
    // started last, so a failed check or bind leaves no thread behind.
    explicit Impl(SandboxOptions options) : m_options(std::move(options)), m_files(m_options.staticMounts) {
        m_autoConfirm = m_options.autoConfirm;
        for (const auto& [endpoint, fault] : m_options.faults) {
            if (!Fault::IsEndpoint(endpoint)) {
                throw std::invalid_argument("Unknown fault endpoint: " + endpoint);
            }
            if (const auto problem = fault.Problem(); !problem.empty()) {
                throw std::invalid_argument("Fault " + endpoint + ": " + problem);
            }
            m_faults.Set(endpoint, fault);
        }
        if (m_options.threads < 1) {
            throw std::invalid_argument("The server needs at least one worker thread");
        }
        Configure();
        Routes();
        Start();
    }

    ~Impl() { Stop(); }

    // A second call, such as the destructor's after an explicit Stop, finds no thread to join and
    // returns.
    void Stop() {
        {
            // The flag changes under the mutex that delayed handlers wait with, so none of them
            // can test it, miss the change and then sleep through the notification.
            std::lock_guard lock(m_stopMutex);
            m_stopping = true;
        }
        // Wakes the delayed handlers before the join: httplib waits for its workers when it stops,
        // and a long fault delay would hold that up.
        m_stopCv.notify_all();
        m_server.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    int Port() const { return m_port; }
    std::string BaseUrl() const { return "http://" + std::string(HOST) + ":" + std::to_string(m_port); }

    FaultTable m_faults;
    SandboxState m_state;
    // Control requests and the owner of the server write this while workers read it, hence the
    // atomic.
    std::atomic<bool> m_autoConfirm{false};

    // Adds the settings kept here to what the state object reports. The dashboard takes the
    // state's part alone and gets the auto-confirm flag separately.
    Json Status() const {
        auto status = m_state.Status();
        status["autoConfirm"] = m_autoConfirm.load();
        Json faults = Json::object();
        for (const auto& [endpoint, fault] : m_faults.All()) {
            faults[endpoint] = FaultJson(fault);
        }
        status["faults"] = std::move(faults);
        return status;
    }

private:
    using Handler = httplib::Server::Handler;

    void Configure() {
        const auto threads = static_cast<std::size_t>(m_options.threads);
        // httplib calls this when it starts to listen and takes ownership of the pool, so the bare
        // new needs no matching delete here.
        m_server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        m_server.set_payload_max_length(MAX_BODY_BYTES);
        // httplib's default also sets SO_REUSEPORT, which lets a second server share a taken
        // port unnoticed; address reuse alone is what a restarted server needs.
        m_server.set_socket_options([](socket_t socket) {
            const int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        m_server.set_keep_alive_max_count(1000);
        // Stopping waits for idle kept-alive connections; clients that pause longer reconnect.
        m_server.set_keep_alive_timeout(1);
        // Answers go out as headers and body in separate writes; without this, Nagle's
        // algorithm and delayed ACKs hold each answer back by tens of milliseconds.
        m_server.set_tcp_nodelay(true);
        // The exception itself is not looked at: the client gets a fixed text, and the cause does
        // not show in the answer.
        m_server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            SendJson(res, Answer(EXCEPTION_CODE, "Internal error"), 500);
        });
        m_server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&,
                                                                           httplib::Response& res) {
            // httplib also comes here when a handler has answered with an error status itself, as
            // Track does with 401; a body that is already there must be kept.
            if (!res.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            if (res.status == 404) {
                SendJson(res, NotFound(), 404);
            } else {
                // Handed back explicitly, because SendJson would otherwise set the status to 200.
                const int status = res.status;
                SendJson(res, Answer(EXCEPTION_CODE, status == 413 ? "Request too large" : "Bad request"), status);
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
        if (m_options.logger) {
            m_server.set_logger([log = m_options.logger](const httplib::Request& req, const httplib::Response& res) {
                log(req.method + " " + req.path + " " + std::to_string(res.status));
            });
        }
    }

    // Runs an endpoint's handler under the fault set for it.
    Handler Faulted(std::string endpoint, void (Impl::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, endpoint = std::move(endpoint), handler](const httplib::Request& req, httplib::Response& res) {
            // A copy for this one request: a fault that is changed or cleared during the delay
            // below takes effect from the next request on.
            const auto fault = m_faults.Get(endpoint);
            if (fault.delayMs > 0) {
                std::unique_lock lock(m_stopMutex);
                // The wait releases the mutex, so delayed requests do not hold each other up. When
                // the server stops it ends early, and the request goes on through the steps below.
                m_stopCv.wait_for(lock, std::chrono::milliseconds(fault.delayMs), [this] { return m_stopping; });
            }
            if (fault.drop) {
                DropConnection(req);  // before the request is handled: it never reached the platform
                return;
            }
            (this->*handler)(req, res);
            // The handler has done its work by now, so a changed status or body does not undo it:
            // a payment can exist although the client was told that the call failed.
            if (fault.status != 0) {
                res.status = fault.status;
            }
            // Replaces the body but keeps the status, so with no status fault a client sees a
            // successful HTTP answer that it cannot parse.
            if (fault.malformed) {
                res.set_content(MALFORMED_BODY, JSON_TYPE);
            }
        };
    }

    Handler Bind(void (Impl::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) { (this->*handler)(req, res); };
    }

    void Routes() {
        m_server.Post("/api/sandbox/login", Faulted("login", &Impl::Login));
        m_server.Post("/api/sandbox/logout", Faulted("logout", &Impl::Logout));
        m_server.Post("/api/auth/validate", Faulted("validate", &Impl::Validate));
        m_server.Post("/api/payment/create", Faulted("payment", &Impl::CreatePayment));
        m_server.Post("/api/analytics/event", Faulted("event", &Impl::Event));
        m_server.Post("/cps/track", Faulted("track", &Impl::Track));
        // An id has 1 to 64 letters, digits, underscores or hyphens; the group around it is what
        // the handlers read as matches[1].
        m_server.Get(R"(/api/payment/([A-Za-z0-9_-]{1,64}))", Bind(&Impl::PaymentJson));
        m_server.Get(R"(/pay/([A-Za-z0-9_-]{1,64}))", Bind(&Impl::PaymentPage));
        m_server.Get(R"(/pay/([A-Za-z0-9_-]{1,64})/result)", Bind(&Impl::ResultPage));
        m_server.Post(R"(/pay/([A-Za-z0-9_-]{1,64})/confirm)", Bind(&Impl::Confirm));
        m_server.Post(R"(/pay/([A-Za-z0-9_-]{1,64})/cancel)", Bind(&Impl::Cancel));
        m_server.Get("/api/status", [this](const httplib::Request&, httplib::Response& res) { SendJson(res, Status()); });
        m_server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            SendHtml(res, Pages::Dashboard(m_state.Status(), m_autoConfirm));
        });
        m_server.Post("/api/control/faults", Bind(&Impl::SetFault));
        m_server.Delete("/api/control/faults", [this](const httplib::Request&, httplib::Response& res) {
            m_faults.Clear();
            SendJson(res, Answer(0, "OK"));
        });
        m_server.Post("/api/control/auto-confirm", Bind(&Impl::SetAutoConfirm));
        m_server.Post("/api/control/reset", [this](const httplib::Request&, httplib::Response& res) {
            // Touches the recorded state only; faults and auto-confirm keep their settings.
            m_state.Reset();
            SendJson(res, Answer(0, "OK"));
        });
        // Has to come last: httplib tries routes in the order they were registered, and a mount at
        // "/" matches every GET path, so it would hide the GET routes above.
        StaticRoutes();
    }

    void StaticRoutes() {
        const auto& mounts = m_files.Mounts();
        for (std::size_t index = 0; index < mounts.size(); ++index) {
            const auto& prefix = mounts[index].prefix;
            std::string pattern;
            // A plain dot would match any character, so it is escaped. The root prefix becomes
            // empty because the group added below brings its own slash. "/sdk.v1" turns into
            // `/sdk\.v1(/.*)?`, which matches "/sdk.v1/a.js" with "/a.js" in the group.
            for (const char c : prefix == "/" ? std::string() : prefix) {
                pattern += c == '.' ? std::string("\\.") : std::string(1, c);
            }
            m_server.Get(pattern + "(/.*)?", [this, index, prefix](const httplib::Request& req, httplib::Response& res) {
                const auto relative = req.matches[1].str();
                // The prefix without a slash is redirected, so that relative links in the page
                // resolve below the mount: "/sdk.v1" goes to "/sdk.v1/".
                if (relative.empty()) {
                    res.set_redirect(prefix + "/");
                    return;
                }
                auto answer = m_files.Serve(index, relative);
                res.status = answer.status;
                // A browser may keep the file but has to ask again before using it, so an edited
                // file shows up on the next load.
                res.set_header("Cache-Control", "no-cache");
                res.set_content(std::move(answer.body), answer.contentType);
            });
        }
    }

    void Start() {
        // With port 0 the system chooses, and the chosen port is stored in m_port inside the
        // condition; httplib returns a negative number when that fails. A fixed port yields only
        // true or false, so it is stored further down.
        const bool bound = m_options.port == 0 ? (m_port = m_server.bind_to_any_port(HOST)) > 0
                                               : m_server.bind_to_port(HOST, m_options.port);
        if (!bound) {
            throw std::runtime_error("Cannot listen on " + std::string(HOST) + ":" + std::to_string(m_options.port));
        }
        if (m_options.port != 0) {
            m_port = m_options.port;
        }
        m_server.WidenBacklog();
        m_thread = std::thread([this] {
            // Workers inherit this mask: a client that goes away mid-answer must not raise
            // SIGPIPE in the embedding process.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            m_server.listen_after_bind();
            // Ends the loop below if listening stops before is_running was ever seen as true;
            // without it the constructor would spin forever.
            m_listenEnded = true;
        });
        // stop() is ignored until the accept loop runs; wait for it so that Stop always works.
        while (!m_server.is_running() && !m_listenEnded) {
            std::this_thread::yield();
        }
    }

    // Both ids must match exactly, including case; one that is missing or not a string is compared
    // as empty text.
    bool IdsMatch(const Json& body) const {
        return TextMember(body, "merchantId") == m_options.merchantId &&
               TextMember(body, "serviceId") == m_options.serviceId;
    }

    void Login(const httplib::Request& req, httplib::Response& res) {
        const auto body = ObjectBody(req);
        if (!body) {
            return SendJson(res, AnswerWithData(EXCEPTION_CODE, nullptr, MALFORMED));
        }
        if (!IdsMatch(*body)) {
            return SendJson(res, AnswerWithData(VALIDATE_ID_ERROR, nullptr, INVALID_IDS));
        }
        std::string user;
        // A missing, null or empty name passes and becomes the default user below; a number or an
        // overlong name is refused.
        if (!JsonBody::OptionalText(*body, "user", user) || user.size() > MAX_USER_NAME) {
            return SendJson(res, AnswerWithData(EXCEPTION_CODE, nullptr, "Invalid user"));
        }
        const auto signIn = m_state.SignIn(user.empty() ? DEFAULT_USER : user);
        SendJson(res, AnswerWithData(0,
                                     Json{{"token", signIn.token},
                                          {"userSn", signIn.userSn},
                                          {"uuid", signIn.uuid},
                                          {"newUser", signIn.newUser}},
                                     "OK"));
    }

    void Logout(const httplib::Request& req, httplib::Response& res) {
        const auto body = ObjectBody(req);
        if (!body) {
            return SendJson(res, Answer(EXCEPTION_CODE, MALFORMED));
        }
        const auto token = TextMember(*body, "token");
        // An empty token, which is also what a missing one reads as, is refused without asking the
        // state.
        if (token.empty() || !m_state.SignOut(token)) {
            return SendJson(res, Answer(VALIDATE_INVALID_TOKEN, INVALID_TOKEN));
        }
        SendJson(res, Answer(0, "OK"));
    }

    void Validate(const httplib::Request& req, httplib::Response& res) {
        const auto body = ObjectBody(req);
        if (!body) {
            return SendJson(res, AnswerWithData(EXCEPTION_CODE, nullptr, MALFORMED));
        }
        if (!IdsMatch(*body)) {
            return SendJson(res, AnswerWithData(VALIDATE_ID_ERROR, nullptr, INVALID_IDS));
        }
        const auto token = TextMember(*body, "token");
        // The state is asked only about a non-empty token. An empty and an unknown one end in the
        // same answer, so a client cannot tell them apart.
        const auto user = token.empty() ? std::nullopt : m_state.UserOf(token);
        if (!user) {
            return SendJson(res, AnswerWithData(VALIDATE_INVALID_TOKEN, nullptr, INVALID_TOKEN));
        }
        // The option changes the success code alone; the error codes are the same in both modes.
        const int success = m_options.productionCodes ? VALIDATE_PRODUCTION_SUCCESS : VALIDATE_SUCCESS;
        SendJson(res, AnswerWithData(success, Json{{"userSn", user->userSn}, {"uuid", user->uuid}}, "OK"));
    }

    void CreatePayment(const httplib::Request& req, httplib::Response& res) {
        const auto body = ObjectBody(req);
        if (!body) {
            return SendJson(res, AnswerWithData(PAYMENT_CREATION_ERROR, nullptr, MALFORMED));
        }
        if (!IdsMatch(*body)) {
            return SendJson(res, AnswerWithData(PAYMENT_ID_ERROR, nullptr, INVALID_IDS));
        }
        const auto token = TextMember(*body, "token");
        // Checked before the order is read, so a request with a bad token and a bad order is
        // answered for the token.
        const auto user = token.empty() ? std::nullopt : m_state.UserOf(token);
        if (!user) {
            return SendJson(res, AnswerWithData(PAYMENT_HANDLER_ERROR, nullptr, INVALID_TOKEN));
        }
        auto order = ReadOrder(*body);
        if (!order.problem.empty()) {
            return SendJson(res, AnswerWithData(PAYMENT_CREATION_ERROR, nullptr, order.problem));
        }
        // The user is taken from the token and not from the body, so a `userSn` sent by the client
        // has no effect on whom the payment belongs to.
        order.payment.userSn = user->userSn;
        // The order is moved away here; the answer is built from the returned record, which also
        // carries the payment id, status and time.
        const auto payment = m_state.AddPayment(std::move(order.payment));
        SendJson(res, AnswerWithData(PAYMENT_SUCCESS,
                                     Json{{"paymentId", payment.paymentId},
                                          {"paymentStatus", static_cast<int>(payment.status)},
                                          {"orderTime", payment.orderTime},
                                          {"transactionUrl", BaseUrl() + "/pay/" + payment.paymentId}},
                                     "OK"));
    }

    void Event(const httplib::Request& req, httplib::Response& res) {
        const auto body = ObjectBody(req);
        if (!body) {
            return SendJson(res, Answer(EXCEPTION_CODE, MALFORMED));
        }
        if (!IdsMatch(*body)) {
            return SendJson(res, Answer(-1, INVALID_IDS));
        }
        const auto event = TextMember(*body, "event");
        if (std::find(EVENT_NAMES.begin(), EVENT_NAMES.end(), event) == EVENT_NAMES.end()) {
            return SendJson(res, Answer(-1, "Unknown event"));
        }
        // Missing or null params pass and are recorded as an empty object; an array, text or
        // number is refused.
        const auto params = body->find("params");
        if (params != body->end() && !params->is_null() && !params->is_object()) {
            return SendJson(res, Answer(EXCEPTION_CODE, MALFORMED));
        }
        // The token is optional; an event from a signed-in player is recorded under them.
        const auto token = TextMember(*body, "token");
        // An unknown token is no error here: the event is still recorded, with a null `userSn`.
        const auto user = token.empty() ? std::nullopt : m_state.UserOf(token);
        m_state.AddEvent(Json{{"event", event},
                              {"userSn", user ? Json(user->userSn) : Json(nullptr)},
                              {"params", params == body->end() || params->is_null() ? Json::object() : *params},
                              {"time", SandboxState::NowMs()}});
        SendJson(res, Answer(0, "OK"));
    }

    // Works by a bearer token in a header, not by ids in the body, and reports its errors through
    // the HTTP status as well as in `code`. The header is checked first, so an unauthorised caller
    // is not told whether the body was valid.
    void Track(const httplib::Request& req, httplib::Response& res) {
        const auto expected = "Bearer " + m_options.serviceToken;
        if (!ConstantTimeEquals(req.get_header_value("Authorization"), expected)) {
            return SendJson(res, Answer(401, "Unauthorized"), 401);
        }
        auto body = ObjectBody(req);
        if (!body) {
            return SendJson(res, Answer(400, MALFORMED), 400);
        }
        const auto name = body->find("eventName");
        if (name == body->end() || !name->is_string() || name->get<std::string>().empty()) {
            return SendJson(res, Answer(400, "eventName is required"), 400);
        }
        // `name` points into the body, so it must not be used after this move.
        m_state.AddTrack(std::move(*body));
        SendJson(res, Answer(0, "OK"));
    }

    void PaymentJson(const httplib::Request& req, httplib::Response& res) {
        const auto payment = m_state.Payment(req.matches[1].str());
        if (!payment) {
            return SendJson(res, NotFound(), 404);
        }
        SendJson(res, SandboxState::PaymentJson(*payment));
    }

    void PaymentPage(const httplib::Request& req, httplib::Response& res) {
        const auto payment = m_state.Payment(req.matches[1].str());
        if (!payment) {
            return SendHtml(res, Pages::NotFoundPage(), 404);
        }
        // The flag is read anew for each view, so a change takes effect the next time the page is
        // loaded.
        SendHtml(res, Pages::PaymentPage(*payment, m_autoConfirm));
    }

    void ResultPage(const httplib::Request& req, httplib::Response& res) {
        const auto payment = m_state.Payment(req.matches[1].str());
        if (!payment) {
            return SendHtml(res, Pages::NotFoundPage(), 404);
        }
        SendHtml(res, Pages::ResultPage(*payment));
    }

    // Shared by Confirm and Cancel, which differ only in the status. A false from the state is
    // answered with the not-found page.
    void Settle(const httplib::Request& req, httplib::Response& res, PaymentStatus status) {
        const auto id = req.matches[1].str();
        if (!m_state.Settle(id, status)) {
            return SendHtml(res, Pages::NotFoundPage(), 404);
        }
        // 303 makes the browser fetch the result with GET, so reloading that page does not post
        // the form again. The route pattern limits the id to characters that need no escaping in a
        // path.
        res.set_redirect("/pay/" + id + "/result", 303);
    }

    void Confirm(const httplib::Request& req, httplib::Response& res) { Settle(req, res, PaymentStatus::Paid); }
    void Cancel(const httplib::Request& req, httplib::Response& res) { Settle(req, res, PaymentStatus::Cancelled); }

    void SetFault(const httplib::Request& req, httplib::Response& res) {
        const auto body = ObjectBody(req);
        if (!body) {
            return SendJson(res, Answer(-1, MALFORMED), 400);
        }
        std::string endpoint;
        // Starts from the defaults, not from the endpoint's present fault, so a member left out of
        // the request does not keep its earlier value.
        Fault fault;
        if (const auto problem = ReadFault(*body, endpoint, fault); !problem.empty()) {
            return SendJson(res, Answer(-1, problem), 400);
        }
        m_faults.Set(endpoint, fault);
        SendJson(res, Answer(0, "OK"));
    }

    void SetAutoConfirm(const httplib::Request& req, httplib::Response& res) {
        const auto body = ObjectBody(req);
        // Without a body this is only a placeholder iterator; the condition below tests the body
        // first and so never compares it.
        const auto on = body ? body->find("on") : Json::const_iterator();
        if (!body || on == body->end() || !on->is_boolean()) {
            return SendJson(res, Answer(-1, MALFORMED), 400);
        }
        m_autoConfirm = on->get<bool>();
        SendJson(res, Answer(0, "OK"));
    }

    // Members are built in the order of declaration, and m_files reads m_options in its
    // initialiser, so m_options must stay above it.
    SandboxOptions m_options;
    StaticFiles m_files;
    WideBacklogServer m_server;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded{false};
    int m_port = 0;
    // Guards m_stopping and goes with the condition variable: Faulted waits on the pair and Stop
    // signals it.
    std::mutex m_stopMutex;
    std::condition_variable m_stopCv;
    bool m_stopping = false;
};

// Returns once the server is listening, or throws as Impl's constructor does.
SandboxServer::SandboxServer(SandboxOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

// Defined here, where Impl is a complete type, which destroying it requires; Impl's destructor
// then stops the server.
SandboxServer::~SandboxServer() = default;

int SandboxServer::Port() const { return m_impl->Port(); }
std::string SandboxServer::BaseUrl() const { return m_impl->BaseUrl(); }
void SandboxServer::SetFault(const std::string& endpoint, const Fault& fault) {
    // Repeats the constructor's checks and throws, where the control route answers the same
    // mistakes with 400.
    if (!Fault::IsEndpoint(endpoint)) {
        throw std::invalid_argument("Unknown fault endpoint: " + endpoint);
    }
    if (const auto problem = fault.Problem(); !problem.empty()) {
        throw std::invalid_argument("Fault " + endpoint + ": " + problem);
    }
    m_impl->m_faults.Set(endpoint, fault);
}
void SandboxServer::ClearFaults() { m_impl->m_faults.Clear(); }
void SandboxServer::SetAutoConfirm(bool on) { m_impl->m_autoConfirm = on; }
bool SandboxServer::AutoConfirm() const { return m_impl->m_autoConfirm; }
void SandboxServer::Reset() { m_impl->m_state.Reset(); }
Json SandboxServer::Status() const { return m_impl->Status(); }
void SandboxServer::Stop() { m_impl->Stop(); }

}  // namespace Sandbox
