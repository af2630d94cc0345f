#include "tests/standins/sandbox/SandboxFixture.h"

namespace SandboxTest {
namespace {

using StatusRoutes = SandboxFixture;

TEST_F(StatusRoutes, StatusAndDashboardListEverythingButTokens) {
    const auto first = Token("alice");
    const auto second = Token("bob");
    Post("/api/sandbox/logout", Json{{"token", second}});
    const auto payment = CreatePayment();
    const auto third = Token();  // CreatePayment signed in player1 once already
    auto event = Ids();
    event["event"] = "login";
    event["token"] = first;
    Post("/api/analytics/event", event);
    PostRaw("/cps/track", R"({"eventName":"x"})", {{"Authorization", "Bearer sandbox-service-token"}});

    const auto statusAnswer = Client().Get("/api/status");
    ASSERT_TRUE(statusAnswer);
    EXPECT_EQ(statusAnswer->get_header_value("Content-Type"), "application/json");
    const auto status = Json::parse(statusAnswer->body);
    ASSERT_EQ(status["users"].size(), 3u);
    EXPECT_EQ(status["users"][0].dump(), R"({"user":"alice","userSn":"100001","uuid":)" +
                                             status["users"][0]["uuid"].dump() + R"(,"signedIn":true})");
    EXPECT_EQ(status["users"][1]["signedIn"], false);
    EXPECT_EQ(status["payments"][0]["paymentId"], payment);
    EXPECT_EQ(status["events"].size(), 1u);
    EXPECT_EQ(status["tracks"].size(), 1u);
    EXPECT_EQ(status["autoConfirm"], false);

    const auto dashboard = Client().Get("/");
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(dashboard->body.find(payment), std::string::npos);
    EXPECT_NE(dashboard->body.find("alice"), std::string::npos);
    for (const auto& token : {first, second, third}) {
        EXPECT_EQ(statusAnswer->body.find(token), std::string::npos);
        EXPECT_EQ(dashboard->body.find(token), std::string::npos);
    }
    EXPECT_EQ(statusAnswer->body.find("sandbox-service-token"), std::string::npos);
    EXPECT_EQ(dashboard->body.find("sandbox-service-token"), std::string::npos);
}

TEST_F(StatusRoutes, ResetForgetsUsersTokensPaymentsAndRecords) {
    const auto token = Token();
    CreatePayment();
    PostRaw("/cps/track", R"({"eventName":"x"})", {{"Authorization", "Bearer sandbox-service-token"}});
    EXPECT_EQ(Post("/api/control/reset", Json::object()).dump(), R"({"code":0,"message":"OK"})");

    // The webhook secret is the run's, not state: a reset keeps it.
    auto status = Get("/api/status");
    EXPECT_EQ(status["webhookSecret"].get<std::string>().size(), 64u);
    status.erase("webhookSecret");
    EXPECT_EQ(status.dump(), R"({"users":[],"payments":[],"events":[],"tracks":[],"deliveries":[],)"
                             R"("dropped":{"payments":0,"events":0,"tracks":0,"deliveries":0},"autoConfirm":false,)"
                             R"("callbackHosts":[],"account":null,"faults":{},"outcomes":{}})");
    auto validate = Ids();
    validate["token"] = token;
    EXPECT_EQ(Post("/api/auth/validate", validate)["code"], 401);
    EXPECT_EQ(SignIn()["data"]["newUser"], true);
    EXPECT_EQ(SignIn()["data"]["userSn"], "100001");
}

TEST_F(StatusRoutes, UnknownRoutesAnswerNotFound) {
    for (const auto* path : {"/api/nothing", "/pay", "/api/status/extra"}) {
        const auto result = Client().Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        EXPECT_EQ(result->body, R"({"code":-99,"message":"Not found"})") << path;
    }
    const auto wrongMethod = Client().Get("/api/auth/validate");
    ASSERT_TRUE(wrongMethod);
    EXPECT_EQ(wrongMethod->status, 404);
    EXPECT_EQ(wrongMethod->body, R"({"code":-99,"message":"Not found"})");
}

TEST(SandboxLifetime, BaseUrlNamesTheLoopbackPortAndStopIsIdempotent) {
    std::vector<std::string> lines;
    std::mutex linesMutex;
    Sandbox::SandboxOptions options;
    options.logger = [&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    };
    Sandbox::SandboxServer server(options);
    EXPECT_GT(server.Port(), 0);
    EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(server.Port()));
    httplib::Client client("127.0.0.1", server.Port());
    ASSERT_TRUE(client.Get("/api/status"));
    server.Stop();
    server.Stop();
    EXPECT_FALSE(client.Get("/api/status"));
    std::lock_guard lock(linesMutex);
    EXPECT_EQ(lines, std::vector<std::string>{"GET /api/status 200"});
}

}  // namespace
}  // namespace SandboxTest
