#include <regex>
#include <set>

#include "tests/standins/sandbox/RawConnection.h"
#include "tests/standins/sandbox/SandboxFixture.h"

namespace SandboxTest {
namespace {

using AuthRoutes = SandboxFixture;

TEST_F(AuthRoutes, SignInIssuesRandomTokensAndCreatesTheUserOnce) {
    const auto first = SignIn("alice");
    const auto second = SignIn("alice");
    const auto other = SignIn("bob");

    EXPECT_EQ(first["code"], 0);
    EXPECT_EQ(first["message"], "OK");
    EXPECT_EQ(first["data"]["newUser"], true);
    EXPECT_EQ(second["data"]["newUser"], false);
    EXPECT_EQ(first["data"]["userSn"], second["data"]["userSn"]);
    EXPECT_EQ(first["data"]["uuid"], second["data"]["uuid"]);
    EXPECT_NE(first["data"]["userSn"], other["data"]["userSn"]);

    const std::regex hex32("[0-9a-f]{32}");
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> tokens;
    for (const auto* answer : {&first, &second, &other}) {
        const auto token = (*answer)["data"]["token"].get<std::string>();
        EXPECT_TRUE(std::regex_match(token, hex32)) << token;
        EXPECT_TRUE(std::regex_match((*answer)["data"]["uuid"].get<std::string>(), uuid));
        tokens.insert(token);
    }
    EXPECT_EQ(tokens.size(), 3u);
}

TEST_F(AuthRoutes, SignInWithoutUserSignsInPlayerOne) {
    const auto answer = Post("/api/sandbox/login", Ids());
    ASSERT_EQ(answer["code"], 0);
    EXPECT_EQ(Server().Status()["users"][0]["user"], "player1");
}

TEST_F(AuthRoutes, SignInRefusals) {
    struct Case {
        std::string body;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"not json", R"({"code":-99,"data":null,"message":"Malformed request"})"},
        {"[1,2]", R"({"code":-99,"data":null,"message":"Malformed request"})"},
        {R"({"merchantId":"other","serviceId":"sandbox-service"})",
         R"({"code":-1,"data":null,"message":"Invalid merchantId or serviceId"})"},
        {R"({"merchantId":"sandbox-merchant","serviceId":7})",
         R"({"code":-1,"data":null,"message":"Invalid merchantId or serviceId"})"},
        {R"({"serviceId":"sandbox-service"})",
         R"({"code":-1,"data":null,"message":"Invalid merchantId or serviceId"})"},
        {R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service","user":42})",
         R"({"code":-99,"data":null,"message":"Invalid user"})"},
        {R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service","user":")" + std::string(65, 'x') + "\"}",
         R"({"code":-99,"data":null,"message":"Invalid user"})"},
    };
    for (const auto& c : cases) {
        const auto result = PostRaw("/api/sandbox/login", c.body);
        ASSERT_TRUE(result) << c.body;
        EXPECT_EQ(result->status, 200) << c.body;
        EXPECT_EQ(result->body, c.expected) << c.body;
    }
    EXPECT_TRUE(Server().Status()["users"].empty());
}

TEST_F(AuthRoutes, ValidateAnswersInTheValidateInfoShape) {
    const auto signIn = SignIn();
    auto body = Ids();
    body["token"] = signIn["data"]["token"];
    const auto result = PostRaw("/api/auth/validate", Sandbox::JsonBody::Write(body));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, R"({"code":0,"data":{"userSn":")" + signIn["data"]["userSn"].get<std::string>() +
                                R"(","uuid":")" + signIn["data"]["uuid"].get<std::string>() + R"("},"message":"OK"})");
}

TEST_F(AuthRoutes, ValidateRefusals) {
    const auto token = Token();
    auto wrongIds = Ids();
    wrongIds["serviceId"] = "other";
    wrongIds["token"] = token;
    struct Case {
        std::string body;
        std::string expected;
    };
    const std::string invalidToken = R"({"code":401,"data":null,"message":"Invalid token"})";
    const std::vector<Case> cases = {
        {"{", R"({"code":-99,"data":null,"message":"Malformed request"})"},
        {Sandbox::JsonBody::Write(wrongIds), R"({"code":-1,"data":null,"message":"Invalid merchantId or serviceId"})"},
        {R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service"})", invalidToken},
        {R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service","token":""})", invalidToken},
        {R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service","token":123})", invalidToken},
        {R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service","token":"0123456789abcdef0123456789abcdef"})",
         invalidToken},
    };
    for (const auto& c : cases) {
        const auto result = PostRaw("/api/auth/validate", c.body);
        ASSERT_TRUE(result) << c.body;
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, c.expected) << c.body;
    }
}

// Sign-ins sent at once on one connection come back in order, each once, all with their
// users created in that order.
TEST_F(AuthRoutes, PipelinedSignInsAreAnsweredInOrderOnOneConnection) {
    constexpr int COUNT = 40;
    std::string requests;
    for (int i = 0; i < COUNT; ++i) {
        auto body = Ids();
        body["user"] = "pipelined" + std::to_string(i);
        const auto text = body.dump();
        requests += "POST /api/sandbox/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                    "Content-Length: " + std::to_string(text.size()) + (i + 1 == COUNT ? "\r\nConnection: close" : "") +
                    "\r\n\r\n" + text;
    }
    RawConnection connection(Server().Port());
    ASSERT_TRUE(connection.Send(requests));
    const auto answers = connection.ReadAll();
    int count = 0;
    for (auto at = answers.find("HTTP/1.1 "); at != std::string::npos; at = answers.find("HTTP/1.1 ", at + 1)) {
        EXPECT_EQ(answers.compare(at, 12, "HTTP/1.1 200"), 0) << answers.substr(at, 40);
        ++count;
    }
    EXPECT_EQ(count, COUNT);
    const auto users = Server().Status()["users"];
    ASSERT_EQ(users.size(), static_cast<std::size_t>(COUNT));
    for (int i = 0; i < COUNT; ++i) {
        EXPECT_EQ(users[static_cast<std::size_t>(i)]["user"], "pipelined" + std::to_string(i));
    }
}

TEST_F(AuthRoutes, LogoutEndsOnlyThatToken) {
    const auto first = Token();
    const auto second = Token();

    EXPECT_EQ(Post("/api/sandbox/logout", Json{{"token", first}}).dump(), R"({"code":0,"message":"OK"})");
    EXPECT_EQ(Post("/api/sandbox/logout", Json{{"token", first}}).dump(), R"({"code":401,"message":"Invalid token"})");

    auto validate = Ids();
    validate["token"] = first;
    EXPECT_EQ(Post("/api/auth/validate", validate)["code"], 401);
    validate["token"] = second;
    EXPECT_EQ(Post("/api/auth/validate", validate)["code"], 0);
    EXPECT_EQ(PostText("/api/sandbox/logout", "nope").dump(), R"({"code":-99,"message":"Malformed request"})");
}

class ProductionCodes : public SandboxFixture {
    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.productionCodes = true;
        options.merchantId = "m-42";
        options.serviceId = "s-7";
        return options;
    }
};

TEST_F(ProductionCodes, ValidationSucceedsWithCode200AndTheConfiguredIds) {
    const Json ids = {{"merchantId", "m-42"}, {"serviceId", "s-7"}};
    const auto signIn = Post("/api/sandbox/login", ids);
    ASSERT_EQ(signIn["code"], 0);
    auto body = ids;
    body["token"] = signIn["data"]["token"];
    EXPECT_EQ(Post("/api/auth/validate", body)["code"], 200);
    EXPECT_EQ(Post("/api/sandbox/login", Ids())["code"], -1);  // the default ids are not registered here
}

}  // namespace
}  // namespace SandboxTest
