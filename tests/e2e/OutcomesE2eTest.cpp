#include "E2eSupport.h"
#include "HostProcess.h"

#include "sandbox/Webhooks.h"
#include "testing/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using E2e::Dump;

// The page's replies, once there are `count` of them, as the objects they carry.
std::vector<json> WaitForReplies(E2e::HostProcess& host, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    json replies = json::array();
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto text = host.Eval("JSON.stringify(window.replies)")) {
            replies = json::parse(*text);
            if (replies.size() >= count) {
                break;
            }
        }
        std::this_thread::sleep_for(100ms);  // the page answers in real time
    }
    std::vector<json> out;
    for (const auto& reply : replies) {
        out.push_back(reply["arg"].is_string() ? json::parse(reply["arg"].get<std::string>()) : json());
    }
    return out;
}

// The game's server: takes every payment outcome the sandbox posts to it.
class GameServer {
public:
    GameServer() {
        m_server.Post("/paid", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            response.set_content("stored", "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~GameServer() {
        m_server.stop();
        m_thread.join();
    }
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    int Port() const { return m_port; }
    // The requests so far, once there are `count` of them or the deadline passed.
    std::vector<httplib::Request> WaitForRequests(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                if (m_requests.size() >= count || std::chrono::steady_clock::now() >= deadline) {
                    return m_requests;
                }
            }
            std::this_thread::sleep_for(50ms);  // deliveries arrive in real time
        }
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<httplib::Request> m_requests;
};

std::string LineValue(E2e::HostProcess& host, const std::string& prefix) {
    const auto line = host.WaitForLine(prefix);
    return line ? host.Lines()[*line].substr(prefix.size()) : std::string();
}

// Every platform outcome reaches the page as its documented reply, set on the host's command line
// and through the embedded sandbox's control API while the host runs; for payments the game
// server gets the signed outcomes, in order, each naming the payment the page was given.
TEST(PlatformOutcomes, EachOutcomeReachesThePageAndTheGameServerAsDocumented) {
    TestSupport::TempFolder game("qavo-e2e-");
    std::filesystem::copy_file(E2e::SOURCE + "/tests/e2e/pages/bridge.html", game.Path() / "index.html");
    GameServer server;
    // An allowed name that still reaches this machine: curl answers *.localhost with loopback.
    const std::string callbackHost = "game.localhost";
    const std::string callbackUrl = "http://" + callbackHost + ":" + std::to_string(server.Port()) + "/paid";
    E2e::HostProcess host({"--serve", game.Path().string(), "--outcome", "login:cancelled:1", "--outcome",
                           "payment:declined:1", "--auto-confirm", "--callback-host", callbackHost, "--control",
                           "--exit-after", "180"});
    const auto secret = LineValue(host, "[host] webhook secret ");
    const auto base = LineValue(host, "[host] sandbox ");
    ASSERT_TRUE(!secret.empty() && !base.empty()) << Dump(host.Lines());
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 http://127.0.0.1:")) << Dump(host.Lines());
    httplib::Client sandbox(base);

    const auto setOutcome = [&sandbox](const json& body) {
        const auto answer = sandbox.Post("/api/control/outcome", body.dump(), "application/json");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200) << body.dump() << " " << answer->body;
    };
    std::size_t sent = 0;
    // Sends one message with a reply and answers the page's reply to it.
    const auto ask = [&host, &sent](const std::string& method, json params) -> json {
        params["callback"] = "rec";
        if (!host.Eval("send(" + json(method).dump() + ", " + params.dump() + "); 'sent'")) {
            return "not sent";
        }
        const auto replies = WaitForReplies(host, ++sent);
        return replies.size() == sent ? replies.back() : json("no reply");
    };

    EXPECT_EQ(ask("qavoLogin", json::object()),
              json::parse(R"({"success":false,"message":"Login cancelled by the player"})"));
    setOutcome({{"endpoint", "login"}, {"outcome", "banned"}, {"count", 1}});
    EXPECT_EQ(ask("qavoLogin", json::object()), json::parse(R"({"success":false,"message":"Account banned"})"));
    const auto login = ask("qavoLogin", json::object());  // used up: the platform answers as usual
    ASSERT_EQ(login["success"], true) << login.dump() << Dump(host.Lines());
    const auto token = login["token"].get<std::string>();

    // Only a game server validates a token: it asks the sandbox itself.
    setOutcome({{"endpoint", "validate"}, {"outcome", "expired"}, {"count", 1}});
    const Sandbox::SandboxOptions ids;
    const json validate{{"merchantId", ids.merchantId}, {"serviceId", ids.serviceId}, {"token", token}};
    const auto validateToken = [&sandbox, &validate]() -> json {
        const auto answer = sandbox.Post("/api/auth/validate", validate.dump(), "application/json");
        return answer ? json::parse(answer->body) : json("no answer");
    };
    EXPECT_EQ(validateToken(), json::parse(R"({"code":401,"message":"Token expired"})"));
    const auto valid = validateToken();  // used up: the token is still good
    EXPECT_EQ(valid["code"], 0) << valid.dump();
    EXPECT_EQ(valid["data"]["userSn"].is_string(), true) << valid.dump();

    struct Case {
        std::string outcome;  // empty: none, the usual payment
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"declined", {}},
        {"pending-confirmed", {"payment.confirmed"}},
        {"pending-cancelled", {"payment.cancelled"}},
        {"refunded", {"payment.confirmed", "payment.refunded"}},
        {"", {"payment.confirmed"}},
    };
    std::size_t delivered = 0;
    for (const auto& [outcome, events] : cases) {
        SCOPED_TRACE("payment:" + outcome);
        if (!outcome.empty() && outcome != "declined") {  // that one came with the host's options
            // A short pending time keeps the run short; the others take no delay.
            json body{{"endpoint", "payment"}, {"outcome", outcome}, {"count", 1}};
            if (outcome.starts_with("pending-")) {
                body["delayMs"] = 200;
            }
            setOutcome(body);
        }
        const std::string orderId = "order-" + (outcome.empty() ? std::string("usual") : outcome);
        const auto reply = ask("qavoPay", {{"orderId", orderId},
                                           {"callbackUrl", callbackUrl},
                                           {"item", {{"itemId", "gem"}, {"unitPrice", 1}, {"quantity", 1}}}});
        if (outcome == "declined") {
            EXPECT_EQ(reply, json::parse(R"({"success":false,"error":"PaymentId or TransactionUrl is empty",)"
                                         R"("reason":"Payment declined"})"));
            continue;
        }
        ASSERT_TRUE(reply["paymentId"].is_string()) << reply.dump() << Dump(host.Lines());
        const auto paymentId = reply["paymentId"].get<std::string>();
        EXPECT_EQ(reply, json({{"success", true},
                               {"orderId", orderId},
                               {"paymentId", paymentId},
                               {"transactionUrl", base + "/pay/" + paymentId}}));

        const auto requests = server.WaitForRequests(delivered + events.size());
        ASSERT_EQ(requests.size(), delivered + events.size()) << Dump(host.Lines());
        for (std::size_t i = 0; i < events.size(); ++i) {
            const auto& request = requests[delivered + i];
            EXPECT_EQ(request.get_header_value("X-Qavo-Signature"), Sandbox::Webhooks::Signature(secret, request.body));
            const auto body = json::parse(request.body);
            EXPECT_EQ(body["type"], events[i]) << request.body;
            EXPECT_EQ(body["paymentId"], paymentId) << request.body;
            EXPECT_EQ(body["orderId"], orderId) << request.body;
            EXPECT_EQ(body["deliveryId"], request.get_header_value("X-Qavo-Delivery")) << request.body;
        }
        delivered += events.size();
        if (outcome.starts_with("pending-")) {
            // It was held for the time given, not settled as the player confirmed.
            const auto answer = sandbox.Get("/api/inspector/events");
            ASSERT_TRUE(answer);
            const auto feed = json::parse(answer->body)["events"];
            const auto held = "payment " + paymentId + " confirmed by the player, pending for 200 ms";
            EXPECT_TRUE(std::ranges::any_of(feed, [&held](const json& event) {
                return event.value("detail", "") == held;
            })) << feed.dump();
        }
    }
    // Nothing more is on its way: a declined payment was never created, and none was told twice.
    const auto answer = sandbox.Get("/api/status");
    ASSERT_TRUE(answer);
    const auto status = json::parse(answer->body);
    EXPECT_EQ(status["payments"].size(), cases.size() - 1) << status.dump();
    EXPECT_EQ(status["deliveries"].size(), delivered) << status.dump();
}

}  // namespace
