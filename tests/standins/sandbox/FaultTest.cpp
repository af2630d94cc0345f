#include <chrono>
#include <future>

#include "tests/standins/sandbox/SandboxFixture.h"

namespace SandboxTest {
namespace {

class Faults : public SandboxFixture {
protected:
    struct Request {
        std::string endpoint;
        std::string path;
        std::function<Json()> body;
        httplib::Headers headers;
        int successCode;
    };

    // One well-formed request for every endpoint that takes faults.
    std::vector<Request> Requests() {
        return {
            {"login", "/api/sandbox/login", [this] { return Ids(); }, {}, 0},
            {"logout",
             "/api/sandbox/logout",
             [this] {
                 return Json{{"token", Token()}};
             },
             {},
             0},
            {"validate",
             "/api/auth/validate",
             [this] {
                 auto b = Ids();
                 b["token"] = Token();
                 return b;
             },
             {},
             0},
            {"payment", "/api/payment/create", [this] { return PaymentBody(Token()); }, {}, 1},
            {"event",
             "/api/analytics/event",
             [this] {
                 auto b = Ids();
                 b["event"] = "login";
                 return b;
             },
             {},
             0},
            {"track",
             "/cps/track",
             [] {
                 return Json{{"eventName", "e"}};
             },
             {{"Authorization", "Bearer sandbox-service-token"}},
             0},
        };
    }

    httplib::Result Send(const Request& request) {
        const auto body = request.body();  // built before the fault is set on login
        return PostRaw(request.path, body.dump(), request.headers);
    }

    void SetFault(const Json& fault) {
        EXPECT_EQ(Post("/api/control/faults", fault).dump(), R"({"code":0,"message":"OK"})") << fault.dump();
    }
};

TEST_F(Faults, StatusAnswersThatStatusWithTheUsualBody) {
    for (const auto& request : Requests()) {
        const auto body = request.body();
        SetFault({{"endpoint", request.endpoint}, {"status", 503}});
        const auto result = PostRaw(request.path, body.dump(), request.headers);
        ASSERT_TRUE(result) << request.endpoint;
        EXPECT_EQ(result->status, 503) << request.endpoint;
        EXPECT_EQ(Json::parse(result->body)["code"], request.successCode) << request.endpoint << result->body;
        Client().Delete("/api/control/faults");
    }
}

TEST_F(Faults, MalformedAnswersABodyThatIsNotJson) {
    for (const auto& request : Requests()) {
        const auto body = request.body();
        SetFault({{"endpoint", request.endpoint}, {"malformed", true}});
        const auto result = PostRaw(request.path, body.dump(), request.headers);
        ASSERT_TRUE(result) << request.endpoint;
        EXPECT_EQ(result->status, 200);
        EXPECT_FALSE(Sandbox::JsonBody::Parse(result->body).Ok()) << request.endpoint << result->body;
        Client().Delete("/api/control/faults");
    }
}

TEST_F(Faults, DropClosesTheConnectionBeforeTheRequestIsHandled) {
    for (const auto& request : Requests()) {
        const auto body = request.body();
        SetFault({{"endpoint", request.endpoint}, {"drop", true}});
        httplib::Client fresh("127.0.0.1", Server().Port());
        const auto result = fresh.Post(request.path.c_str(), request.headers, body.dump(), "application/json");
        EXPECT_FALSE(result) << request.endpoint;
        if (!result) {
            EXPECT_EQ(result.error(), httplib::Error::Read) << request.endpoint;
        }
        Client().Delete("/api/control/faults");
    }
    const auto status = Server().Status();
    EXPECT_TRUE(status["payments"].empty());
    EXPECT_TRUE(status["events"].empty());
    EXPECT_TRUE(status["tracks"].empty());
    // The server goes on answering after dropping.
    EXPECT_EQ(SignIn()["code"], 0);
}

TEST_F(Faults, DelayHoldsTheAnswerBack) {
    const auto token = Token();
    SetFault({{"endpoint", "validate"}, {"delayMs", 300}});
    auto body = Ids();
    body["token"] = token;

    httplib::Client impatient("127.0.0.1", Server().Port());
    impatient.set_read_timeout(0, 50000);
    EXPECT_FALSE(impatient.Post("/api/auth/validate", body.dump(), "application/json"));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Post("/api/auth/validate", body)["code"], 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(Faults, AFaultStaysOnItsEndpointUntilCleared) {
    SetFault({{"endpoint", "validate"}, {"status", 500}});
    EXPECT_EQ(SignIn()["code"], 0);  // login is not affected
    EXPECT_EQ(Server().Status()["faults"].dump(),
              R"({"validate":{"delayMs":0,"status":500,"malformed":false,"drop":false}})");

    const auto cleared = Client().Delete("/api/control/faults");
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->body, R"({"code":0,"message":"OK"})");
    EXPECT_EQ(Server().Status()["faults"], Json::object());
    auto body = Ids();
    body["token"] = Token();
    EXPECT_EQ(Post("/api/auth/validate", body)["code"], 0);

    // Setting an empty fault clears that endpoint alone.
    SetFault({{"endpoint", "login"}, {"status", 500}});
    SetFault({{"endpoint", "login"}});
    EXPECT_EQ(Server().Status()["faults"], Json::object());
}

TEST_F(Faults, ControlApiRefusesBadFaults) {
    struct Case {
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"nope", "Malformed request"},
        {R"({"endpoint":"status"})", "Unknown endpoint"},
        {R"({"delayMs":10})", "Unknown endpoint"},
        {R"({"endpoint":"login","delayMs":-1})", "delayMs must be between 0 and 60000"},
        {R"({"endpoint":"login","delayMs":60001})", "delayMs must be between 0 and 60000"},
        {R"({"endpoint":"login","delayMs":99999999999})", "Malformed request"},
        {R"({"endpoint":"login","delayMs":"5"})", "Malformed request"},
        {R"({"endpoint":"login","status":99})", "status must be 0 or an HTTP status from 200 to 599"},
        {R"({"endpoint":"login","drop":1})", "Malformed request"},
    };
    for (const auto& c : cases) {
        const auto result = PostRaw("/api/control/faults", c.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << c.body;
        EXPECT_EQ(result->body, Json({{"code", -1}, {"message", c.message}}).dump()) << c.body;
    }
    EXPECT_EQ(Server().Status()["faults"], Json::object());
    EXPECT_THROW(Server().SetFault("nowhere", Sandbox::Fault{0, 500}), std::invalid_argument);
}

class StartupFaults : public SandboxFixture {
    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.faults["login"] = Sandbox::Fault{0, 502};
        options.faults["validate"] = Sandbox::Fault{Sandbox::Fault::MAX_DELAY_MS, 0};
        return options;
    }
};

TEST_F(StartupFaults, OptionFaultsApplyFromTheStartAndStopCutsDelaysShort) {
    EXPECT_EQ(PostRaw("/api/sandbox/login", Ids().dump())->status, 502);

    auto pending = std::async(std::launch::async, [port = Server().Port(), body = Ids().dump()] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120, 0);
        return client.Post("/api/auth/validate", body, "application/json");
    });
    // Still unanswered after a while: the request sits in its minute-long delay.
    ASSERT_EQ(pending.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    const auto start = std::chrono::steady_clock::now();
    Server().Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    pending.get();
}

TEST(SandboxOptionsCheck, BadOptionsAreRefusedAtConstruction) {
    Sandbox::SandboxOptions unknownEndpoint;
    unknownEndpoint.faults["pay"] = Sandbox::Fault{0, 500};
    EXPECT_THROW(Sandbox::SandboxServer{unknownEndpoint}, std::invalid_argument);
    Sandbox::SandboxOptions badStatus;
    badStatus.faults["login"] = Sandbox::Fault{0, 42};
    EXPECT_THROW(Sandbox::SandboxServer{badStatus}, std::invalid_argument);
    Sandbox::SandboxOptions noThreads;
    noThreads.threads = 0;
    EXPECT_THROW(Sandbox::SandboxServer{noThreads}, std::invalid_argument);
}

TEST(SandboxOptionsCheck, ATakenPortIsAClearError) {
    Sandbox::SandboxServer first;
    Sandbox::SandboxOptions same;
    same.port = first.Port();
    try {
        Sandbox::SandboxServer second(same);
        FAIL() << "the port was bound twice";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot listen on 127.0.0.1:" + std::to_string(first.Port()));
    }
}

}  // namespace
}  // namespace SandboxTest
