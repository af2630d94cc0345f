#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "RawConnection.h"
#include "SandboxFixture.h"
#include "sandbox/Outcome.h"

namespace SandboxTest {
namespace {

class Outcomes : public SandboxFixture {
protected:
    void SetOutcome(const Json& outcome) {
        EXPECT_EQ(Post("/api/control/outcome", outcome).dump(), R"({"code":0,"message":"OK"})") << outcome.dump();
    }

    Json Login() {
        auto body = Ids();
        body["user"] = "player1";
        return Post("/api/sandbox/login", body);
    }

    Json Validate(const std::string& token) {
        auto body = Ids();
        body["token"] = token;
        return Post("/api/auth/validate", body);
    }
};

TEST_F(Outcomes, EachOutcomeAnswersAsThePlatformWould) {
    const std::string token = Token();
    struct Case {
        const char* endpoint;
        const char* outcome;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"login", "cancelled", R"({"code":4001,"message":"Login cancelled by the player"})"},
        {"login", "banned", R"({"code":4003,"message":"Account banned"})"},
        {"validate", "expired", R"({"code":401,"message":"Token expired"})"},
        {"payment", "declined", R"({"code":0,"data":null,"message":"Payment declined"})"},
    };
    for (const auto& c : cases) {
        SetOutcome({{"endpoint", c.endpoint}, {"outcome", c.outcome}, {"count", 1}});
        Json answer;
        if (std::string(c.endpoint) == "login") {
            answer = Login();
        } else if (std::string(c.endpoint) == "validate") {
            answer = Validate(token);
        } else {
            answer = Post("/api/payment/create", PaymentBody(token));
        }
        EXPECT_EQ(answer.dump(), c.answer) << c.outcome;
    }
    // Used up: the next calls are answered as usual, and a refused login signed nobody in.
    EXPECT_EQ(Login()["code"], 0);
    EXPECT_EQ(Validate(token)["code"], 0);
    EXPECT_EQ(Server().Status()["payments"].size(), 0u);
    EXPECT_EQ(Server().Status()["outcomes"], Json::object());
}

TEST_F(Outcomes, ACountedOutcomeLastsItsCallsAndAnUncountedOneUntilCleared) {
    SetOutcome({{"endpoint", "login"}, {"outcome", "banned"}, {"count", 2}});
    EXPECT_EQ(Server().Status()["outcomes"].dump(), R"({"login":{"outcome":"banned","remaining":2}})");
    EXPECT_EQ(Login()["code"], 4003);
    EXPECT_EQ(Server().Status()["outcomes"]["login"]["remaining"], 1);
    EXPECT_EQ(Login()["code"], 4003);
    EXPECT_EQ(Login()["code"], 0);

    SetOutcome({{"endpoint", "login"}, {"outcome", "cancelled"}});
    SetOutcome({{"endpoint", "validate"}, {"outcome", "expired"}});
    EXPECT_EQ(Server().Status()["outcomes"]["login"].dump(), R"({"outcome":"cancelled","remaining":null})");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Login()["code"], 4001);
    }
    const auto one = httplib::Client("127.0.0.1", Server().Port())
                         .Delete("/api/control/outcome", R"({"endpoint":"login"})", "application/json");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->status, 200);
    EXPECT_EQ(Login()["code"], 0);
    EXPECT_EQ(Server().Status()["outcomes"].dump(), R"({"validate":{"outcome":"expired","remaining":null}})");
    ASSERT_TRUE(Client().Delete("/api/control/outcome"));
    EXPECT_EQ(Server().Status()["outcomes"], Json::object());
}

TEST_F(Outcomes, ARefundedPaymentIsConfirmedThenRefundedAndBothAreSent) {
    SetOutcome({{"endpoint", "payment"}, {"outcome", "refunded"}, {"count", 2}});
    const auto refunded = CreatePayment();
    const auto cancelled = CreatePayment();
    ASSERT_TRUE(Client().Post(("/pay/" + refunded + "/confirm").c_str()));
    ASSERT_TRUE(Client().Post(("/pay/" + cancelled + "/cancel").c_str()));  // nothing was paid, nothing to refund
    ASSERT_TRUE(Client().Post(("/pay/" + refunded + "/confirm").c_str()));  // settled once only

    const auto status = Server().Status();
    std::vector<std::string> sent;
    for (const auto& delivery : status["deliveries"]) {
        const auto body = Json::parse(delivery["body"].get<std::string>());
        sent.push_back(body["paymentId"].get<std::string>() + " " + body["type"].get<std::string>() + " " +
                       body["status"].get<std::string>() + " " + std::to_string(body["paymentStatus"].get<int>()));
    }
    EXPECT_EQ(sent, (std::vector<std::string>{refunded + " payment.confirmed confirmed 1",
                                              refunded + " payment.refunded refunded 3",
                                              cancelled + " payment.cancelled cancelled 2"}));
    EXPECT_EQ(Get("/api/payment/" + refunded)["paymentStatus"], 3);
}

TEST_F(Outcomes, APendingPaymentIsSettledAfterItsDelayAndOnlyThen) {
    SetOutcome({{"endpoint", "payment"}, {"outcome", "pending-confirmed"}, {"count", 1}, {"delayMs", 200}});
    EXPECT_EQ(Server().Status()["outcomes"].dump(),
              R"({"payment":{"outcome":"pending-confirmed","remaining":1,"delayMs":200}})");
    const auto created = PostRaw("/api/payment/create", Sandbox::JsonBody::Write(PaymentBody(Token())),
                                 {{"X-Qavo-Request-Id", "31"}});
    ASSERT_TRUE(created);
    const auto confirmed = Json::parse(created->body)["data"]["paymentId"].get<std::string>();
    SetOutcome({{"endpoint", "payment"}, {"outcome", "pending-cancelled"}, {"count", 1}, {"delayMs", 400}});
    const auto cancelled = CreatePayment();
    RawConnection inspector(Server().Port());
    inspector.Send("GET /api/inspector/stream HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    for (const auto& id : {confirmed, cancelled, confirmed}) {  // confirming again changes nothing
        const auto answer = Client().Post(("/pay/" + id + "/confirm").c_str());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 303);
        EXPECT_EQ(answer->get_header_value("Location"), "/pay/" + id + "/result");
    }
    // The player is back on the result page while the platform still has it pending.
    EXPECT_EQ(Get("/api/payment/" + confirmed)["paymentStatus"], 0);
    EXPECT_EQ(Server().Status()["deliveries"].size(), 0u);

    const auto feed = inspector.ReadUntil("payment " + cancelled + " Cancelled");
    EXPECT_NE(feed.find("payment " + confirmed + " confirmed by the player, pending for 200 ms"), std::string::npos);
    EXPECT_NE(feed.find("payment " + confirmed + " Paid"), std::string::npos) << feed;
    // Settled later, still shown under the page message that asked for it.
    std::vector<std::string> underIt;
    const auto kept = Get("/api/inspector/events");
    for (const auto& event : kept["events"]) {
        if (event["id"] == 31) {
            underIt.push_back(event["call"].get<std::string>() + " " + event["detail"].get<std::string>().substr(33));
        }
    }
    EXPECT_EQ(underIt, (std::vector<std::string>{"pay created: 2.50 USD for order order-1",
                                                  "pay confirmed by the player, pending for 200 ms",
                                                  "webhook confirmed: callback refused: host game.example is neither "
                                                  "loopback nor allowed (--callback-host)",
                                                  "pay Paid: 2.50 USD"}));
    EXPECT_EQ(Get("/api/payment/" + confirmed)["paymentStatus"], 1);
    EXPECT_EQ(Get("/api/payment/" + cancelled)["paymentStatus"], 2);
    const auto status = Server().Status();
    std::vector<std::string> sent;
    for (const auto& delivery : status["deliveries"]) {
        sent.push_back(delivery["paymentId"].get<std::string>() + " " + delivery["outcome"].get<std::string>());
    }
    std::sort(sent.begin(), sent.end());
    std::vector<std::string> expected{confirmed + " confirmed", cancelled + " cancelled"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected);
}

TEST_F(Outcomes, AShutdownDoesNotWaitForAPendingPayment) {
    SetOutcome({{"endpoint", "payment"}, {"outcome", "pending-confirmed"}, {"delayMs", Sandbox::Outcome::MAX_DELAY_MS}});
    const auto payment = CreatePayment();
    ASSERT_TRUE(Client().Post(("/pay/" + payment + "/confirm").c_str()));
    Server().Stop();  // its timer is cancelled: it neither settles nor holds the shutdown
    EXPECT_EQ(Server().Status()["payments"][0]["paymentStatus"], 0);
}

TEST_F(Outcomes, ControlApiRefusesBadOutcomes) {
    struct Case {
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {R"({"endpoint":"logout","outcome":"cancelled"})",
         "Unknown endpoint (outcomes are set for login, validate and payment)"},
        {R"({"endpoint":"login","outcome":"declined"})", "Unknown outcome of login (use one of cancelled, banned)"},
        {R"({"endpoint":"payment","outcome":"declined","count":0})", "count must be a number from 1 to 1000000"},
        {R"({"endpoint":"payment","outcome":"declined","count":"2"})", "count must be a number from 1 to 1000000"},
        {R"({"endpoint":"payment","outcome":"pending-confirmed","delayMs":-1})",
         "delayMs must be a number from 0 to 600000"},
    };
    for (const auto& c : cases) {
        const auto result = PostRaw("/api/control/outcome", c.body);
        ASSERT_TRUE(result) << c.body;
        EXPECT_EQ(Json::parse(result->body)["message"], c.message) << c.body;
        EXPECT_NE(Json::parse(result->body)["code"], 0) << c.body;
    }
    EXPECT_EQ(Server().Status()["outcomes"], Json::object());
}

TEST(OutcomeSpec, ParsesTheCommandLineForm) {
    EXPECT_EQ(Sandbox::Outcome::ParseSpec("login:banned"), (std::pair<std::string, Sandbox::Outcome>{"login", {"banned", 0}}));
    EXPECT_EQ(Sandbox::Outcome::ParseSpec("payment:declined:3"),
              (std::pair<std::string, Sandbox::Outcome>{"payment", {"declined", 3}}));
    struct Case {
        const char* option;
        const char* message;
    };
    for (const auto& c : std::vector<Case>{
             {"nowhere:banned", "Unknown outcome endpoint: nowhere"},
             {"track:banned", "The endpoint track has no outcomes"},
             {"login", "Outcome login needs a name: one of cancelled, banned"},
             {"login:declined", "Unknown outcome of login: \"declined\" (use one of cancelled, banned)"},
             {"login:banned:0", "Outcome count must be a number from 1 to 1000000: 0"},
             {"login:banned:x", "Outcome count must be a number from 1 to 1000000: x"},
         }) {
        try {
            Sandbox::Outcome::ParseSpec(c.option);
            ADD_FAILURE() << c.option << " was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

class StartupOutcomes : public SandboxFixture {
protected:
    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.outcomes["login"] = Sandbox::Outcome{"cancelled", 1};
        return options;
    }
};

TEST_F(StartupOutcomes, OptionOutcomesApplyFromTheStart) {
    auto body = Ids();
    EXPECT_EQ(Post("/api/sandbox/login", body)["code"], 4001);
    EXPECT_EQ(Post("/api/sandbox/login", body)["code"], 0);
}

}  // namespace
}  // namespace SandboxTest
