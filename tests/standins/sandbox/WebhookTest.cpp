#include <condition_variable>
#include <mutex>
#include <thread>

#include "sandbox/Webhooks.h"
#include "tests/standins/sandbox/RawConnection.h"
#include "tests/standins/sandbox/SandboxFixture.h"

namespace SandboxTest {
namespace {

using Sandbox::Webhooks;

TEST(WebhookSignature, MatchesTheHmacSha256TestVectors) {
    // RFC 4231, test cases 1, 2 and 6 (a key longer than the hash's block).
    struct Case {
        std::string key;
        std::string data;
        std::string mac;
    };
    const std::vector<Case> cases = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Webhooks::Signature(c.key, c.data), "sha256=" + c.mac) << c.data;
    }
}

TEST(WebhookTargets, OnlyLoopbackAndAllowedHostsAreCalled) {
    struct Case {
        std::string url;
        bool allowed;
        std::string pinned;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8080/hook", true, "127.0.0.1"},
        {"HTTPS://LOCALHOST/hook", true, "127.0.0.1"},
        {"http://127.1.2.3/", true, "127.1.2.3"},
        {"http://[::1]:9000/hook", true, "::1"},
        {"http://games.test/hook", true, ""},  // allowed by name
        {"https://game.example/callback", false, ""},
        {"http://10.0.0.1/hook", false, ""},
        {"http://2130706433/", false, ""},  // another spelling of loopback: not trusted, not resolved
        {"http://127.0.0.1@evil.example/", false, ""},
        {"http://localhost.evil.example/", false, ""},
        {"ftp://127.0.0.1/", false, ""},
        {"file:///etc/passwd", false, ""},
        {"http://127.0.0.1:99999/", false, ""},
        {"http:///nohost", false, ""},
    };
    for (const auto& c : cases) {
        const auto target = Webhooks::CheckUrl(c.url, {"games.test"});
        EXPECT_EQ(target.Ok(), c.allowed) << c.url << " " << target.Problem();
        if (target) {
            EXPECT_EQ(target->pinnedAddress, c.pinned) << c.url;
        }
    }
}

// A game server on loopback that fails its first request and accepts the next.
class GameServer {
public:
    GameServer() {
        m_server.Post("/hook", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            response.status = m_requests.size() == 1 ? 500 : 200;
            response.set_content(m_requests.size() == 1 ? "busy" : "thanks", "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~GameServer() {
        m_server.stop();
        m_thread.join();
    }
    int Port() const { return m_port; }
    std::vector<httplib::Request> Requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<httplib::Request> m_requests;
};

class PaymentOutcomes : public SandboxFixture {
protected:
    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.webhookSecret = "test-secret";
        options.webhookFirstRetryMs = 10;
        return options;
    }
};

TEST_F(PaymentOutcomes, ASettledPaymentIsPostedSignedAndRetriedUntilTheGameServerTakesIt) {
    GameServer game;
    RawConnection inspector(Server().Port());
    inspector.Send("GET /api/inspector/stream HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    auto body = PaymentBody(Token());
    body["callbackUrl"] = "http://127.0.0.1:" + std::to_string(game.Port()) + "/hook";
    const auto created = PostRaw("/api/payment/create", Sandbox::JsonBody::Write(body), {{"X-Qavo-Request-Id", "5"}});
    ASSERT_TRUE(created);
    const auto id = Json::parse(created->body)["data"]["paymentId"].get<std::string>();
    ASSERT_TRUE(Client().Post(("/pay/" + id + "/confirm").c_str()));
    const auto feed = inspector.ReadUntil("attempt 2 answered 200");
    ASSERT_NE(feed.find("attempt 1 answered 500"), std::string::npos) << feed;
    // Each attempt is shown under the page message that created the payment.
    EXPECT_NE(feed.find(R"("id":5,"time")"), std::string::npos) << feed;
    EXPECT_NE(feed.find(R"("source":"sandbox","call":"webhook","detail":"payment )" + id + " confirmed to "),
              std::string::npos)
        << feed;
    const auto kept = Get("/api/inspector/events");
    for (const auto& event : kept["events"]) {
        if (event["call"] == "webhook") {
            EXPECT_EQ(event["id"], 5) << event.dump();
        }
    }

    const auto requests = game.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, requests[1].body);  // the same delivery, sent again
    const auto& request = requests[1];
    EXPECT_EQ(request.get_header_value("X-Qavo-Signature"), Webhooks::Signature("test-secret", request.body));
    EXPECT_EQ(request.get_header_value("Content-Type"), "application/json");
    const auto outcome = Json::parse(request.body);
    EXPECT_EQ(outcome["type"], "payment.confirmed");
    EXPECT_EQ(outcome["status"], "confirmed");
    EXPECT_EQ(outcome["paymentId"], id);
    EXPECT_EQ(outcome["orderId"], "order-1");
    EXPECT_EQ(outcome["amount"], "2.50");
    EXPECT_EQ(outcome["currency"], "USD");
    EXPECT_EQ(outcome["deliveryId"], request.get_header_value("X-Qavo-Delivery"));
    EXPECT_EQ(outcome["time"].get<std::string>().size(), 24u);

    const auto delivery = Server().Status()["deliveries"][0];
    EXPECT_EQ(delivery["state"], "delivered");
    ASSERT_EQ(delivery["attempts"].size(), 2u);
    EXPECT_EQ(delivery["attempts"][0]["status"], 500);
    EXPECT_EQ(delivery["attempts"][0]["answer"], "busy");
    EXPECT_EQ(delivery["attempts"][1]["status"], 200);
    const auto dashboard = Client().Get("/")->body;
    EXPECT_NE(dashboard.find("test-secret"), std::string::npos);
    EXPECT_NE(dashboard.find("answered 500 busy"), std::string::npos);
    EXPECT_EQ(feed.find("test-secret"), std::string::npos);
}

TEST_F(PaymentOutcomes, ACallbackElsewhereIsRefusedAndACancelIsToldAsSuch) {
    const auto id = CreatePayment();  // its callbackUrl is https://game.example/callback
    ASSERT_TRUE(Client().Post(("/pay/" + id + "/cancel").c_str()));
    const auto deliveries = Server().Status()["deliveries"];
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0]["outcome"], "cancelled");
    EXPECT_EQ(deliveries[0]["state"], "refused");
    EXPECT_EQ(deliveries[0]["attempts"][0]["error"],
              "refused: host game.example is neither loopback nor allowed (--callback-host)");
    // Settling again sends nothing.
    ASSERT_TRUE(Client().Post(("/pay/" + id + "/confirm").c_str()));
    EXPECT_EQ(Server().Status()["deliveries"].size(), 1u);
}

TEST_F(PaymentOutcomes, CallbacksAtTheSandboxItselfAreNeverSentAndADeliveryIsRefusedHere) {
    const auto port = std::to_string(Server().Port());
    const auto victim = CreatePayment();
    SignIn("player2");
    for (const auto& url :
         {"http://127.0.0.1:" + port + "/pay/" + victim + "/confirm", "http://LOCALHOST:" + port + "/api/control/reset",
          "http://[::1]:" + port + "/api/control/reset"}) {
        auto body = PaymentBody(Token());
        body["callbackUrl"] = url;
        const auto id = Post("/api/payment/create", body)["data"]["paymentId"].get<std::string>();
        ASSERT_TRUE(Client().Post(("/pay/" + id + "/cancel").c_str()));
        const auto delivery = Server().Status()["deliveries"].back();
        EXPECT_EQ(delivery["state"], "refused") << url;
        EXPECT_EQ(delivery["attempts"][0]["error"], "refused: the sandbox itself is not a game server") << url;
    }
    const auto status = Server().Status();
    EXPECT_EQ(status["users"].size(), 2u);
    EXPECT_EQ(status["payments"][0]["paymentStatus"], 0);  // still pending

    // However one got here, a delivery's mark is refused before any route acts on it.
    for (const auto& path : {std::string("/api/control/reset"), "/pay/" + victim + "/confirm"}) {
        const auto answer = Client().Post(path.c_str(), {{"X-Qavo-Delivery", "d-1"}}, "", "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 403) << path;
    }
    EXPECT_EQ(Server().Status()["users"].size(), 2u);
}

}  // namespace
}  // namespace SandboxTest
