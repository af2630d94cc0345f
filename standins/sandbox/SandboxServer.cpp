/*
 * Puts the sandbox's parts together and runs them behind one HTTP server on the loopback address.
 * The constructor checks the options, fills the fault and outcome tables, registers the routes and
 * only then creates the server, so a request never meets a half-filled router. Each request passes
 * through Impl::Route, which picks a handler or a refusal. Parts that need the server, such as the
 * inspector and the payment routes, reach it through an atomic pointer that is null before start
 * and after Stop. The public methods forward to Impl.
 */
#include "sandbox/SandboxServer.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "sandbox/AnalyticsRoutes.h"
#include "sandbox/ApiAdmission.h"
#include "sandbox/AuthRoutes.h"
#include "sandbox/ControlRoutes.h"
#include "sandbox/FaultRouting.h"
#include "sandbox/FaultTable.h"
#include "sandbox/OutcomeTable.h"
#include "sandbox/HttpServer.h"
#include "sandbox/Inspector.h"
#include "sandbox/InspectorRoutes.h"
#include "sandbox/PaymentRoutes.h"
#include "sandbox/RequestGuards.h"
#include "sandbox/Responses.h"
#include "sandbox/Router.h"
#include "sandbox/SandboxState.h"
#include "sandbox/StaticFiles.h"
#include "sandbox/StaticRoutes.h"
#include "sandbox/Webhooks.h"

namespace Sandbox {

namespace {

constexpr const char* HOST = "127.0.0.1";

// Shared by the constructor and SetFault, so a fault from the options and one set later meet the
// same rules. Both report a bad one by throwing std::invalid_argument.
void CheckFault(const std::string& endpoint, const Fault& fault) {
    if (!Fault::IsEndpoint(endpoint)) {
        throw std::invalid_argument("Unknown fault endpoint: " + endpoint);
    }
    if (const auto problem = fault.Problem(); !problem.empty()) {
        throw std::invalid_argument("Fault " + endpoint + ": " + problem);
    }
}

// Called while the first member is initialized, so bad options throw before any other part exists.
SandboxOptions Checked(SandboxOptions options) {
    for (const auto& [endpoint, fault] : options.faults) {
        CheckFault(endpoint, fault);
    }
    // Too few threads are refused, whereas a webhookAttempts below 1 is quietly raised to 1 and a
    // negative webhookFirstRetryMs to 0.
    if (options.threads < 1) {
        throw std::invalid_argument("The server needs at least one worker thread");
    }
    return options;
}

}  // namespace

// The sandbox's parts, in the order they depend on each other, and the path of a request
// through them: the guards, the router, then the faults for the platform API or the static
// files for what no route holds.
class SandboxServer::Impl {
public:
    explicit Impl(SandboxOptions options)
        : m_options(Checked(std::move(options))),
          m_files(m_options.staticMounts),
          m_state(m_options.keptRecords),
          m_autoConfirm(m_options.autoConfirm),
          m_inspector([this](std::uint64_t seq, const std::string& frame) {
              // The pointer is loaded once and then used, so a Stop in between cannot turn it null
              // under the call. Without a server the frame is dropped.
              if (auto* server = m_server.load()) {
                  server->Broadcast(seq, frame);
              }
          }),
          m_webhooks(Webhooks::Settings{m_options.webhookSecret, m_options.callbackHosts,
                                        std::max(1, m_options.webhookAttempts),
                                        std::max(0, m_options.webhookFirstRetryMs), 5000,
                                        [this](const std::string& line, std::optional<std::uint64_t> requestId) {
                                            m_inspector.AddPlatform("webhook", line, requestId);
                                        }}),
          m_admission(m_options, m_state),
          m_auth(m_options, m_state, m_admission, m_outcomes),
          m_payments(m_state, m_admission, m_autoConfirm, m_inspector, m_webhooks, m_outcomes, [this] { return BaseUrl(); },
                     [this](int delayMs, std::function<void()> task) {
                         // A task handed over before the server exists or after Stop is dropped
                         // and never runs.
                         if (auto* server = m_server.load()) {
                             server->RunAfter(delayMs, std::move(task));
                         }
                     }),
          m_analytics(m_options, m_state, m_admission),
          m_control(m_state, m_faults, m_outcomes, m_autoConfirm, m_auth, m_inspector, m_webhooks),
          m_inspectorRoutes(m_inspector),
          m_staticRoutes(m_files),
          m_faultRouting(m_faults, m_inspector),
          m_guards(HOST, m_port) {
        for (const auto& [endpoint, fault] : m_options.faults) {
            m_faults.Set(endpoint, fault);
        }
        for (const auto& [endpoint, outcome] : m_options.outcomes) {
            // Outcomes are checked here and not in Checked; an unknown one still throws before the
            // server is created.
            if (!Outcome::IsOutcome(endpoint, outcome.name)) {
                throw std::invalid_argument("Unknown outcome of " + endpoint + ": " + outcome.name);
            }
            m_outcomes.Set(endpoint, outcome);
        }
        m_auth.AddTo(m_router);
        m_payments.AddTo(m_router);
        m_analytics.AddTo(m_router);
        m_control.AddTo(m_router);
        m_inspectorRoutes.AddTo(m_router);
        // Has to follow all the AddTo calls: an endpoint without a handler then stops construction
        // with std::logic_error, not a later request.
        m_router.CheckApi();

        HttpServer::Settings settings;
        settings.host = HOST;
        settings.port = m_options.port;
        settings.workers = m_options.threads;
        settings.limits = m_options.limits;
        settings.route = [this](HttpRequest& request) { return Route(request); };
        // Errors the transport answers by itself get the same JSON envelope as those from the
        // routes.
        settings.errorAnswer = [](int status, const std::string& message) {
            return Responses::JsonResponse(Responses::Answer(Responses::EXCEPTION_CODE, message), status);
        };
        settings.logger = m_options.logger;
        m_http = std::make_unique<HttpServer>(std::move(settings));
        // With port 0 in the options the real number is known only now, so BaseUrl would give port
        // 0 before this line.
        m_port = m_http->Port();
        m_webhooks.SetOwnPort(m_port);
        // Published last: from here on inspector frames and delayed tasks reach the server.
        m_server = m_http.get();
    }

    ~Impl() { Stop(); }

    // The pointer is cleared first, so no new broadcast or delayed task starts while the server
    // shuts down. A callback that loaded it just before still has a live object, since m_http is
    // stopped here but not destroyed. The destructor calls this again after an explicit Stop, so
    // every step must bear being repeated.
    void Stop() {
        m_server = nullptr;
        m_http->Stop();
        m_webhooks.Stop();
    }

    std::string BaseUrl() const { return "http://" + std::string(HOST) + ":" + std::to_string(m_port.load()); }

    void SetFault(const std::string& endpoint, const Fault& fault) {
        // Throws before the table is touched, so a refused fault leaves the earlier setting in
        // place.
        CheckFault(endpoint, fault);
        m_faults.Set(endpoint, fault);
    }

    // Only chooses the handler and does not run it. The order is the rule: guards, then routes,
    // then static files, then 404.
    HttpServer::Routing Route(HttpRequest& request) const {
        HttpServer::Routing routing;
        // Tested before any lookup, so a refused request gets 403 whether or not its path exists.
        if (!m_guards.IsOwnHost(request) || RequestGuards::IsDelivery(request)) {
            routing.handler = [](const HttpRequest&) { return Responses::Forbidden(); };
            return routing;
        }
        if (const auto* route = m_router.Find(request)) {
            // Every route but a GET changes state: a page elsewhere must not send it.
            if (route->method != "GET" && !m_guards.IsOwnOrigin(request)) {
                routing.handler = [](const HttpRequest&) { return Responses::Forbidden(); };
                return routing;
            }
            // Platform API routes carry no plain handler, since AddApi leaves it empty; they have
            // to go through m_faultRouting, which is given the whole route.
            if (route->api != nullptr) {
                return m_faultRouting.Route(*route);
            }
            routing.handler = route->handler;
            return routing;
        }
        // Static files come after the router, so a route hides a file on the same path. Other
        // methods skip them and get 404.
        if (request.method == "GET") {
            if (auto handler = m_staticRoutes.Find(request.path)) {
                routing.handler = std::move(handler);
                return routing;
            }
        }
        routing.handler = [](const HttpRequest&) { return Responses::NotFound(); };
        return routing;
    }

    // Members are built in this order and destroyed in reverse. The options come first because
    // later members are built from the checked copy.
    SandboxOptions m_options;
    StaticFiles m_files;
    FaultTable m_faults;
    OutcomeTable m_outcomes;
    SandboxState m_state;
    // SetAutoConfirm may change it from the embedding code's thread while requests are running,
    // hence the atomic.
    std::atomic<bool> m_autoConfirm;
    Inspector m_inspector;
    Webhooks m_webhooks;
    ApiAdmission m_admission;
    AuthRoutes m_auth;
    PaymentRoutes m_payments;
    AnalyticsRoutes m_analytics;
    ControlRoutes m_control;
    InspectorRoutes m_inspectorRoutes;
    StaticRoutes m_staticRoutes;
    FaultRouting m_faultRouting;
    Router m_router;
    // Known once bound, while the transport may already be answering: an atomic.
    std::atomic<int> m_port{0};
    RequestGuards m_guards;
    // Does not own the server; m_http does.
    std::atomic<HttpServer*> m_server{nullptr};
    // Declared last so that it is destroyed first, while everything its handlers use is still
    // alive.
    std::unique_ptr<HttpServer> m_http;
};

SandboxServer::SandboxServer(SandboxOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
SandboxServer::~SandboxServer() = default;

int SandboxServer::Port() const {
    return m_impl->m_port;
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
    m_impl->m_auth.SetAccount(user);
}
Result<int> SandboxServer::ExpireTokens(const std::string& userSn) {
    return m_impl->m_state.ExpireTokens(userSn);
}
void SandboxServer::Reset() {
    m_impl->m_control.Reset();
}
Json SandboxServer::Status() const {
    return m_impl->m_control.Status();
}
std::string SandboxServer::WebhookSecret() const {
    return m_impl->m_webhooks.Secret();
}
// Impl stays in place, so methods such as Port and BaseUrl can still be called afterwards.
void SandboxServer::Stop() {
    m_impl->Stop();
}

}  // namespace Sandbox
