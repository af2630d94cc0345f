#include "sandbox/SandboxServer.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "sandbox/Endpoints.h"
#include "sandbox/FaultTable.h"
#include "sandbox/HttpServer.h"
#include "sandbox/Inspector.h"
#include "sandbox/Pages.h"
#include "sandbox/RequestReaders.h"
#include "sandbox/SandboxState.h"
#include "sandbox/Webhooks.h"

namespace Sandbox {

namespace {

using namespace RequestReaders;

constexpr const char* HOST = "127.0.0.1";
constexpr const char* JSON_TYPE = "application/json";
constexpr const char* HTML_TYPE = "text/html; charset=utf-8";
constexpr const char* DEFAULT_USER = "player1";

// Validation and payment codes differ; these are the platform's.
constexpr int VALIDATE_SUCCESS = 0;
constexpr int VALIDATE_PRODUCTION_SUCCESS = 200;
constexpr int VALIDATE_ID_ERROR = -1;
constexpr int VALIDATE_INVALID_TOKEN = 401;
constexpr int EXCEPTION_CODE = -99;
constexpr const char* DELIVERY_HEADER_LOWER = "x-qavo-delivery";  // Webhooks::DELIVERY_HEADER
constexpr int PAYMENT_SUCCESS = 1;
constexpr int PAYMENT_CREATION_ERROR = 0;
constexpr int PAYMENT_HANDLER_ERROR = -1;
constexpr int PAYMENT_ID_ERROR = -2;
constexpr int CONTROL_ERROR = -1;

constexpr const char* INVALID_IDS = "Invalid merchantId or serviceId";
constexpr const char* INVALID_TOKEN = "Invalid token";
constexpr const char* MALFORMED_BODY = "{\"code\":0,\"data\":";
constexpr std::string_view ID_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
constexpr std::size_t MAX_ID = 64;

const std::vector<std::string> EVENT_NAMES = {"completedRegistration", "login", "stepCompletion", "tutorialCompletion",
                                              "levelAchieved"};

Json Answer(int code, const std::string& message) {
    return Json{{"code", code}, {"message", message}};
}

Json AnswerWithData(int code, Json data, const std::string& message) {
    return Json{{"code", code}, {"data", std::move(data)}, {"message", message}};
}

HttpResponse JsonResponse(const Json& body, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.contentType = JSON_TYPE;
    response.body = JsonBody::Write(body);
    return response;
}

HttpResponse HtmlResponse(std::string html, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.contentType = HTML_TYPE;
    response.body = std::move(html);
    // The pages have buttons that change state: no other site may frame them under a click.
    response.headers.emplace_back("X-Frame-Options", "DENY");
    response.headers.emplace_back("Content-Security-Policy", "frame-ancestors 'none'");
    return response;
}

HttpResponse NotFound() {
    return JsonResponse(Answer(EXCEPTION_CODE, "Not found"), 404);
}

HttpResponse ControlError(const std::string& message, int status = 400) {
    return JsonResponse(Answer(CONTROL_ERROR, message), status);
}

const HttpResponse& Ok() {
    static const auto ok = JsonResponse(Answer(0, "OK"));
    return ok;
}

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

// A route's path: literal segments and "{id}" for a payment id.
bool MatchPath(std::string_view pattern, std::string_view path, std::vector<std::string>& captures) {
    captures.clear();
    while (true) {
        const auto patternEnd = pattern.find('/', 1);
        const auto pathEnd = path.find('/', 1);
        const auto segment = pattern.substr(0, patternEnd);
        const auto part = path.substr(0, pathEnd);
        if (segment == "/{id}") {
            const auto id = part.substr(std::min<std::size_t>(1, part.size()));
            if (id.empty() || id.size() > MAX_ID || id.find_first_not_of(ID_CHARS) != std::string_view::npos) {
                return false;
            }
            captures.emplace_back(id);
        } else if (segment != part) {
            return false;
        }
        if (patternEnd == std::string_view::npos || pathEnd == std::string_view::npos) {
            return patternEnd == pathEnd;
        }
        pattern.remove_prefix(patternEnd);
        path.remove_prefix(pathEnd);
    }
}

// What the API handlers share before their own work: the body read as an object, the ids
// checked, the caller's token looked up; each endpoint answers these failures its own way.
struct Admission {
    Json body;
    std::optional<UserRecord> user;
};

struct AdmissionRules {
    bool withData = true;  // failures carry "data":null
    int malformedCode = EXCEPTION_CODE;
    bool checkIds = true;
    int idsCode = VALIDATE_ID_ERROR;
    enum class Token { Ignored, Optional, Required } token = Token::Ignored;
    int tokenCode = VALIDATE_INVALID_TOKEN;
    int failureStatus = 200;
};

// An API handler's answer and the line the inspector shows for it.
struct ApiAnswer {
    Json body;
    int status = 200;
    std::string detail;
};

ApiAnswer Refused(Json body, int status = 200) {
    auto detail = "refused: " + (body.contains("message") ? body["message"].get<std::string>() : std::string());
    return ApiAnswer{std::move(body), status, std::move(detail)};
}

std::string Money(const PaymentRecord& payment) {
    return Pages::Amount(payment);
}

}  // namespace

class SandboxServer::Impl {
public:
    SandboxOptions m_options;
    StaticFiles m_files;
    FaultTable m_faults;
    SandboxState m_state;
    std::atomic<bool> m_autoConfirm{false};
    Inspector m_inspector;
    std::unique_ptr<Webhooks> m_webhooks;

    explicit Impl(SandboxOptions options)
        : m_options(std::move(options)),
          m_files(m_options.staticMounts),
          m_state(m_options.keptRecords),
          m_inspector([this](std::uint64_t seq, const std::string& frame) {
              if (auto* server = m_server.load()) {
                  server->Broadcast(seq, frame);
              }
          }) {
        m_autoConfirm = m_options.autoConfirm;
        for (const auto& [endpoint, fault] : m_options.faults) {
            SetFault(endpoint, fault);
        }
        if (m_options.threads < 1) {
            throw std::invalid_argument("The server needs at least one worker thread");
        }
        m_webhooks = std::make_unique<Webhooks>(
            Webhooks::Settings{m_options.webhookSecret, m_options.callbackHosts, std::max(1, m_options.webhookAttempts),
                               std::max(0, m_options.webhookFirstRetryMs), 5000,
                               [this](const std::string& line) { m_inspector.AddPlatform("webhook", line); }});
        Routes();
        HttpServer::Settings settings;
        settings.host = HOST;
        settings.port = m_options.port;
        settings.workers = m_options.threads;
        settings.limits = m_options.limits;
        settings.route = [this](HttpRequest& request) { return Route(request); };
        settings.errorAnswer = [](int status, const std::string& message) {
            return JsonResponse(Answer(EXCEPTION_CODE, message), status);
        };
        settings.logger = m_options.logger;
        m_http = std::make_unique<HttpServer>(std::move(settings));
        m_port = m_http->Port();
        m_webhooks->SetOwnPort(m_port);
        m_server = m_http.get();
    }

    ~Impl() { Stop(); }

    void Stop() {
        m_server = nullptr;
        m_http->Stop();
        m_webhooks->Stop();
    }

    int Port() const { return m_port; }
    std::string BaseUrl() const { return "http://" + std::string(HOST) + ":" + std::to_string(m_port.load()); }

    void SetFault(const std::string& endpoint, const Fault& fault) {
        if (!Fault::IsEndpoint(endpoint)) {
            throw std::invalid_argument("Unknown fault endpoint: " + endpoint);
        }
        if (const auto problem = fault.Problem(); !problem.empty()) {
            throw std::invalid_argument("Fault " + endpoint + ": " + problem);
        }
        m_faults.Set(endpoint, fault);
    }

    void SetAccount(const std::string& user) {
        std::lock_guard lock(m_accountMutex);
        m_account = user;
    }

    std::string Account() const {
        std::lock_guard lock(m_accountMutex);
        return m_account;
    }

    void Reset() {
        m_state.Reset();
        m_webhooks->Reset();
        m_inspector.Reset();
    }

    Json Status() const {
        auto status = m_state.Status();
        auto dropped = status["dropped"];
        status.erase("dropped");
        status["deliveries"] = m_webhooks->Deliveries();
        dropped["deliveries"] = m_webhooks->Dropped();
        status["dropped"] = std::move(dropped);
        status["autoConfirm"] = m_autoConfirm.load();
        // A game server under test checks the outcomes it is sent with this.
        status["webhookSecret"] = m_webhooks->Secret();
        status["callbackHosts"] = m_webhooks->AllowedHosts();
        const auto account = Account();
        status["account"] = account.empty() ? Json(nullptr) : Json(account);
        Json faults = Json::object();
        for (const auto& [endpoint, fault] : m_faults.All()) {
            faults[endpoint] = Json{{"delayMs", fault.delayMs},
                                    {"status", fault.status},
                                    {"malformed", fault.malformed},
                                    {"drop", fault.drop}};
        }
        status["faults"] = std::move(faults);
        return status;
    }

private:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using ApiHandler = ApiAnswer (Impl::*)(const HttpRequest&);

    struct RouteEntry {
        std::string method;
        std::string pattern;
        Handler handler;
        const ApiEndpoint* api = nullptr;  // the endpoint, for the API routes that take faults
    };

    // The API handlers by endpoint name; the paths and fault names come from API_ENDPOINTS.
    static ApiHandler ApiHandlerOf(std::string_view name) {
        static const std::pair<std::string_view, ApiHandler> HANDLERS[] = {
            {"login", &Impl::Login},           {"logout", &Impl::Logout}, {"validate", &Impl::Validate},
            {"payment", &Impl::CreatePayment}, {"event", &Impl::Event},   {"track", &Impl::Track},
        };
        for (const auto& [endpoint, handler] : HANDLERS) {
            if (endpoint == name) {
                return handler;
            }
        }
        throw std::logic_error("No handler for endpoint " + std::string(name));
    }

    void Add(std::string method, std::string pattern, Handler handler) {
        m_routes.push_back(RouteEntry{std::move(method), std::move(pattern), std::move(handler), nullptr});
    }

    template <typename Member>
    Handler Bind(Member member) {
        return [this, member](const HttpRequest& request) { return (this->*member)(request); };
    }

    void Routes() {
        for (const auto& endpoint : API_ENDPOINTS) {
            const auto handler = ApiHandlerOf(endpoint.name);
            m_routes.push_back(RouteEntry{
                "POST", std::string(endpoint.path),
                [this, handler](const HttpRequest& request) { return JsonResponse((this->*handler)(request).body); },
                &endpoint});
        }
        Add("GET", "/api/payment/{id}", Bind(&Impl::PaymentJson));
        Add("GET", "/pay/{id}", Bind(&Impl::PaymentPage));
        Add("GET", "/pay/{id}/result", Bind(&Impl::ResultPage));
        Add("POST", "/pay/{id}/confirm", [this](const HttpRequest& r) { return Settle(r, PaymentStatus::Paid); });
        Add("POST", "/pay/{id}/cancel", [this](const HttpRequest& r) { return Settle(r, PaymentStatus::Cancelled); });
        Add("GET", "/api/status", [this](const HttpRequest&) { return JsonResponse(Status()); });
        Add("GET", "/", [this](const HttpRequest&) {
            return HtmlResponse(Pages::Dashboard(Status(), m_webhooks->Secret(), m_webhooks->AllowedHosts()));
        });
        Add("GET", "/dashboard/live",
            [this](const HttpRequest&) { return HtmlResponse(Pages::DashboardLive(Status())); });
        Add("POST", "/api/control/faults", Bind(&Impl::SetFaultRoute));
        Add("DELETE", "/api/control/faults", [this](const HttpRequest&) {
            m_faults.Clear();
            return Ok();
        });
        Add("POST", "/api/control/auto-confirm", Bind(&Impl::SetAutoConfirmRoute));
        Add("POST", "/api/control/account", Bind(&Impl::SetAccountRoute));
        Add("POST", "/api/control/expire", Bind(&Impl::ExpireRoute));
        // The body, if any, is not read: the docs show a reset without one.
        Add("POST", "/api/control/reset", [this](const HttpRequest&) {
            Reset();
            return Ok();
        });
        Add("POST", "/api/inspector/events", Bind(&Impl::InspectorEvent));
        Add("GET", "/api/inspector/events", [this](const HttpRequest&) { return JsonResponse(m_inspector.Events()); });
        Add("GET", "/api/inspector/stream", Bind(&Impl::InspectorStream));
        Add("GET", "/inspector", [](const HttpRequest&) { return HtmlResponse(Pages::InspectorPage()); });
    }

    // A loopback server that trusts any Host header can be read through DNS rebinding; a
    // state-changing route that trusts any Origin can be driven by any page in a browser.
    bool IsOwnHost(const HttpRequest& request) const {
        if (!request.HasHeader("host")) {
            return true;
        }
        const auto host = request.Header("host");
        const auto port = ":" + std::to_string(m_port.load());
        return host == HOST + port || host == "localhost" + port || host == HOST || host == "localhost";
    }

    bool IsOwnOrigin(const HttpRequest& request) const {
        if (!request.HasHeader("origin")) {
            return true;
        }
        const auto origin = request.Header("origin");
        const auto port = ":" + std::to_string(m_port.load());
        return origin == BaseUrl() || origin == "http://localhost" + port;
    }

    HttpServer::Routing Route(HttpRequest& request) {
        HttpServer::Routing routing;
        // A delivery pointed back here would act with the sandbox's own authority.
        if (!IsOwnHost(request) || request.HasHeader(DELIVERY_HEADER_LOWER)) {
            routing.handler = [](const HttpRequest&) { return JsonResponse(Answer(EXCEPTION_CODE, "Forbidden"), 403); };
            return routing;
        }
        for (const auto& route : m_routes) {
            if (route.method != request.method || !MatchPath(route.pattern, request.path, request.captures)) {
                continue;
            }
            // Every route but a GET changes state: a page elsewhere must not send it.
            if (route.method != "GET" && !IsOwnOrigin(request)) {
                routing.handler = [](const HttpRequest&) {
                    return JsonResponse(Answer(EXCEPTION_CODE, "Forbidden"), 403);
                };
                return routing;
            }
            if (route.api != nullptr) {
                return Faulted(*route.api);
            }
            routing.handler = route.handler;
            return routing;
        }
        if (request.method == "GET") {
            if (auto handler = StaticRoute(request.path)) {
                routing.handler = std::move(handler);
                return routing;
            }
        }
        routing.handler = [](const HttpRequest&) { return NotFound(); };
        return routing;
    }

    // An API endpoint under the fault set for it: a delay and a drop happen before the request
    // is handled (a dropped one never reached the platform); a status or a malformed body
    // replace the answer of a request handled as usual.
    HttpServer::Routing Faulted(const ApiEndpoint& endpoint) {
        const auto fault = m_faults.Get(std::string(endpoint.name));
        HttpServer::Routing routing;
        routing.delayMs = fault.delayMs;
        routing.drop = fault.drop;
        routing.quick = true;  // the API's handlers work on the state in memory
        const auto handler = ApiHandlerOf(endpoint.name);
        routing.handler = [this, handler, fault, call = endpoint.call](const HttpRequest& request) {
            auto answer = (this->*handler)(request);
            m_inspector.AddPlatform(call, answer.detail);
            auto response = JsonResponse(answer.body, answer.status);
            if (fault.status != 0) {
                response.status = fault.status;
            }
            if (fault.malformed) {
                response.body = MALFORMED_BODY;
            }
            return response;
        };
        return routing;
    }

    Handler StaticRoute(const std::string& path) {
        const auto& mounts = m_files.Mounts();
        for (std::size_t index = 0; index < mounts.size(); ++index) {
            const auto& prefix = mounts[index].prefix;
            const auto base = prefix == "/" ? std::string() : prefix;
            if (path.compare(0, base.size(), base) != 0 || (path.size() > base.size() && path[base.size()] != '/')) {
                continue;
            }
            const auto relative = path.substr(base.size());
            return [this, index, prefix, relative](const HttpRequest& request) {
                HttpResponse response;
                if (relative.empty()) {
                    response.Redirect(prefix + "/", 302);
                    return response;
                }
                auto answer = m_files.Serve(index, relative);
                response.status = answer.status;
                response.headers.emplace_back("Cache-Control", "no-cache");
                response.contentType = answer.contentType;
                response.body = std::move(answer.body);
                response.file = std::move(answer.file);
                if (response.status == 200) {
                    response.headers.emplace_back("Accept-Ranges", "bytes");
                    ApplyByteRange(request, response);
                }
                return response;
            };
        }
        return {};
    }

    bool IdsMatch(const Json& body) const {
        return TextMember(body, "merchantId") == m_options.merchantId &&
               TextMember(body, "serviceId") == m_options.serviceId;
    }

    Result<Admission, Json> Admit(const HttpRequest& request, const AdmissionRules& rules) const {
        using Reading = Result<Admission, Json>;
        const auto fail = [&rules](int code, const std::string& message) {
            return Reading::Fail(rules.withData ? AnswerWithData(code, nullptr, message) : Answer(code, message));
        };
        auto body = ObjectBody(request.body);
        if (!body) {
            return fail(rules.malformedCode, MALFORMED);
        }
        if (rules.checkIds && !IdsMatch(*body)) {
            return fail(rules.idsCode, INVALID_IDS);
        }
        Admission admission{std::move(*body), std::nullopt};
        if (rules.token != AdmissionRules::Token::Ignored) {
            const auto token = TextMember(admission.body, "token");
            admission.user = token.empty() ? std::nullopt : m_state.UserOf(token);
            if (!admission.user && rules.token == AdmissionRules::Token::Required) {
                return fail(rules.tokenCode, INVALID_TOKEN);
            }
        }
        return Reading::Ok(std::move(admission));
    }

    ApiAnswer Login(const HttpRequest& request) {
        const auto admitted = Admit(request, {});
        if (!admitted) {
            return Refused(admitted.Problem());
        }
        const auto user = ReadUser(admitted->body);
        if (!user) {
            return Refused(AnswerWithData(EXCEPTION_CODE, nullptr, user.Problem()));
        }
        const auto account = Account();
        const auto name = !account.empty() ? account : user->empty() ? std::string(DEFAULT_USER) : *user;
        const auto signIn = m_state.SignIn(name);
        if (!signIn) {
            return Refused(AnswerWithData(EXCEPTION_CODE, nullptr, "Too many users"));
        }
        return {AnswerWithData(0,
                               Json{{"token", signIn->token},
                                    {"userSn", signIn->userSn},
                                    {"uuid", signIn->uuid},
                                    {"newUser", signIn->newUser}},
                               "OK"),
                200, name + " signed in (userSn " + signIn->userSn + (signIn->newUser ? ", new user)" : ")")};
    }

    ApiAnswer Logout(const HttpRequest& request) {
        AdmissionRules rules;
        rules.withData = false;
        rules.checkIds = false;
        const auto admitted = Admit(request, rules);
        if (!admitted) {
            return Refused(admitted.Problem());
        }
        const auto token = TextMember(admitted->body, "token");
        const auto user = token.empty() ? std::nullopt : m_state.UserOf(token);
        if (!user || !m_state.SignOut(token)) {
            return Refused(Answer(VALIDATE_INVALID_TOKEN, INVALID_TOKEN));
        }
        return {Answer(0, "OK"), 200, user->name + " signed out (userSn " + user->userSn + ")"};
    }

    ApiAnswer Validate(const HttpRequest& request) {
        AdmissionRules rules;
        rules.token = AdmissionRules::Token::Required;
        const auto admitted = Admit(request, rules);
        if (!admitted) {
            return Refused(admitted.Problem());
        }
        const auto& user = *admitted->user;
        const int success = m_options.productionCodes ? VALIDATE_PRODUCTION_SUCCESS : VALIDATE_SUCCESS;
        return {AnswerWithData(success, Json{{"userSn", user.userSn}, {"uuid", user.uuid}}, "OK"), 200,
                "token of " + user.name + " (userSn " + user.userSn + ") is valid"};
    }

    ApiAnswer CreatePayment(const HttpRequest& request) {
        AdmissionRules rules;
        rules.malformedCode = PAYMENT_CREATION_ERROR;
        rules.idsCode = PAYMENT_ID_ERROR;
        rules.token = AdmissionRules::Token::Required;
        rules.tokenCode = PAYMENT_HANDLER_ERROR;
        const auto admitted = Admit(request, rules);
        if (!admitted) {
            return Refused(admitted.Problem());
        }
        auto order = ReadOrder(admitted->body);
        if (!order) {
            return Refused(AnswerWithData(PAYMENT_CREATION_ERROR, nullptr, order.Problem()));
        }
        order->userSn = admitted->user->userSn;
        const auto payment = m_state.AddPayment(std::move(*order));
        return {AnswerWithData(PAYMENT_SUCCESS,
                               Json{{"paymentId", payment.paymentId},
                                    {"paymentStatus", static_cast<int>(payment.status)},
                                    {"orderTime", payment.orderTime},
                                    {"transactionUrl", BaseUrl() + "/pay/" + payment.paymentId}},
                               "OK"),
                200, "payment " + payment.paymentId + " created: " + Money(payment) + " for order " + payment.orderId};
    }

    ApiAnswer Event(const HttpRequest& request) {
        AdmissionRules rules;
        rules.withData = false;
        rules.token = AdmissionRules::Token::Optional;
        const auto admitted = Admit(request, rules);
        if (!admitted) {
            return Refused(admitted.Problem());
        }
        const auto& body = admitted->body;
        const auto event = TextMember(body, "event");
        if (std::find(EVENT_NAMES.begin(), EVENT_NAMES.end(), event) == EVENT_NAMES.end()) {
            return Refused(Answer(-1, "Unknown event"));
        }
        const auto params = body.find("params");
        if (params != body.end() && !params->is_null() && !params->is_object()) {
            return Refused(Answer(EXCEPTION_CODE, MALFORMED));
        }
        // An event from a signed-in player is recorded under them.
        const auto& user = admitted->user;
        m_state.AddEvent(Json{{"event", event},
                              {"userSn", user ? Json(user->userSn) : Json(nullptr)},
                              {"params", params == body.end() || params->is_null() ? Json::object() : *params},
                              {"time", SandboxState::NowMs()}});
        return {Answer(0, "OK"), 200, event + " recorded" + (user ? " for userSn " + user->userSn : std::string())};
    }

    ApiAnswer Track(const HttpRequest& request) {
        if (!ConstantTimeEquals(request.Header("authorization"), "Bearer " + m_options.serviceToken)) {
            return Refused(Answer(401, "Unauthorized"), 401);
        }
        AdmissionRules rules;
        rules.withData = false;
        rules.checkIds = false;
        rules.malformedCode = 400;
        auto admitted = Admit(request, rules);
        if (!admitted) {
            return Refused(admitted.Problem(), 400);
        }
        const auto name = admitted->body.find("eventName");
        if (name == admitted->body.end() || !name->is_string() || name->get<std::string>().empty()) {
            return Refused(Answer(400, "eventName is required"), 400);
        }
        if (JsonBody::HasControlCharacter(name->get<std::string>())) {
            return Refused(Answer(400, "Invalid eventName"), 400);
        }
        const auto eventName = name->get<std::string>();
        m_state.AddTrack(std::move(admitted->body));
        return {Answer(0, "OK"), 200, eventName + " recorded"};
    }

    HttpResponse PaymentJson(const HttpRequest& request) {
        const auto payment = m_state.Payment(request.captures.at(0));
        return payment ? JsonResponse(SandboxState::PaymentJson(*payment)) : NotFound();
    }

    HttpResponse PaymentPage(const HttpRequest& request) {
        const auto payment = m_state.Payment(request.captures.at(0));
        return payment ? HtmlResponse(Pages::PaymentPage(*payment, m_autoConfirm))
                       : HtmlResponse(Pages::NotFoundPage(), 404);
    }

    HttpResponse ResultPage(const HttpRequest& request) {
        const auto payment = m_state.Payment(request.captures.at(0));
        return payment ? HtmlResponse(Pages::ResultPage(*payment)) : HtmlResponse(Pages::NotFoundPage(), 404);
    }

    HttpResponse Settle(const HttpRequest& request, PaymentStatus status) {
        const auto& id = request.captures.at(0);
        const auto settled = m_state.Settle(id, status);
        if (!settled) {
            return HtmlResponse(Pages::NotFoundPage(), 404);
        }
        if (settled->changed) {
            m_inspector.AddPlatform("pay",
                                    "payment " + id + " " + Pages::StatusName(status) + ": " + Money(settled->payment));
            m_webhooks->Send(settled->payment);
        }
        HttpResponse response;
        response.Redirect("/pay/" + id + "/result", 303);
        return response;
    }

    HttpResponse SetFaultRoute(const HttpRequest& request) {
        const auto body = ObjectBody(request.body);
        if (!body) {
            return ControlError(MALFORMED);
        }
        const auto fault = ReadFault(*body);
        if (!fault) {
            return ControlError(fault.Problem());
        }
        m_faults.Set(fault->first, fault->second);
        return Ok();
    }

    HttpResponse SetAutoConfirmRoute(const HttpRequest& request) {
        const auto body = ObjectBody(request.body);
        const auto on = body ? body->find("on") : Json::const_iterator();
        if (!body || on == body->end() || !on->is_boolean()) {
            return ControlError(MALFORMED);
        }
        m_autoConfirm = on->get<bool>();
        return Ok();
    }

    HttpResponse SetAccountRoute(const HttpRequest& request) {
        const auto body = ObjectBody(request.body);
        if (!body) {
            return ControlError(MALFORMED);
        }
        const auto user = ReadUser(*body);
        if (!user) {
            return ControlError(user.Problem());
        }
        SetAccount(*user);
        return Ok();
    }

    HttpResponse ExpireRoute(const HttpRequest& request) {
        const auto body = ObjectBody(request.body);
        const auto userSn = body ? TextMember(*body, "userSn") : std::string();
        if (userSn.empty()) {
            return ControlError(MALFORMED);
        }
        const auto expired = m_state.ExpireTokens(userSn);
        if (!expired) {
            return ControlError("Unknown user");
        }
        m_inspector.AddPlatform("expire", "tokens of userSn " + userSn + " expired: " + std::to_string(*expired));
        return JsonResponse(AnswerWithData(0, Json{{"expired", *expired}}, "OK"));
    }

    HttpResponse InspectorEvent(const HttpRequest& request) {
        if (request.body.size() > Inspector::MAX_EVENT_BYTES) {
            return JsonResponse(Answer(EXCEPTION_CODE, "Request too large"), 413);
        }
        const auto body = JsonBody::Parse(request.body);
        if (!body) {
            return ControlError(MALFORMED);
        }
        const auto added = m_inspector.Add(*body);
        return added ? Ok() : ControlError(added.Problem());
    }

    HttpResponse InspectorStream(const HttpRequest& request) {
        HttpResponse response;
        response.contentType = "text/event-stream; charset=utf-8";
        auto start = std::make_shared<EventStreamStart>();
        const auto last = request.Header("last-event-id");
        if (!last.empty() && last.size() <= 20 && last.find_first_not_of("0123456789") == std::string::npos) {
            start->after = std::stoull(last);
        }
        start->since = [this](std::uint64_t after) { return m_inspector.Since(after); };
        response.stream = std::move(start);
        return response;
    }

    std::vector<RouteEntry> m_routes;
    mutable std::mutex m_accountMutex;
    std::string m_account;
    std::atomic<HttpServer*> m_server{nullptr};
    std::unique_ptr<HttpServer> m_http;
    // Known once bound, while the transport may already be answering: an atomic.
    std::atomic<int> m_port{0};
};

SandboxServer::SandboxServer(SandboxOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

SandboxServer::~SandboxServer() = default;

int SandboxServer::Port() const {
    return m_impl->Port();
}
std::string SandboxServer::BaseUrl() const {
    return m_impl->BaseUrl();
}
void SandboxServer::SetFault(const std::string& endpoint, const Fault& fault) {
    m_impl->SetFault(endpoint, fault);
}
void SandboxServer::ClearFaults() {
    m_impl->m_faults.Clear();
}
void SandboxServer::SetAutoConfirm(bool on) {
    m_impl->m_autoConfirm = on;
}
bool SandboxServer::AutoConfirm() const {
    return m_impl->m_autoConfirm;
}
void SandboxServer::SetAccount(const std::string& user) {
    m_impl->SetAccount(user);
}
std::optional<int> SandboxServer::ExpireTokens(const std::string& userSn) {
    return m_impl->m_state.ExpireTokens(userSn);
}
void SandboxServer::Reset() {
    m_impl->Reset();
}
Json SandboxServer::Status() const {
    return m_impl->Status();
}
std::string SandboxServer::WebhookSecret() const {
    return m_impl->m_webhooks->Secret();
}
void SandboxServer::Stop() {
    m_impl->Stop();
}

}  // namespace Sandbox
