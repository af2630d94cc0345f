#include "FakeBridge.h"

#include "sdk/AuthClient.h"
#include "sdk/MainThreadDispatcher.h"
#include "sdk/SdkException.h"

#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Qavo::Sdk::Veyl::AuthClient;
using Qavo::Sdk::Veyl::MainThreadDispatcher;
namespace Auth = Qavo::Sdk::Veyl::Auth;
using SdkTest::FakeBridge;

std::exception_ptr Failure(const char* message) {
    return std::make_exception_ptr(std::runtime_error(message));
}

class AuthClientTest : public ::testing::Test {
protected:
    AuthClientTest()
        : dispatcher(Engine::GameObject::Create("QavoVeylSDK")->AddComponent<MainThreadDispatcher>()),
          bridge(std::make_shared<FakeBridge>()),
          client(std::make_shared<AuthClient>(bridge, dispatcher)) {}

    void SignIn(const std::string& token) {
        client->Login({});
        bridge->logins.back()(std::make_shared<Auth::LoginResult>(token));
        driver.Step();
    }

    Engine::TestDriver driver;
    Engine::Handle<MainThreadDispatcher> dispatcher;
    std::shared_ptr<FakeBridge> bridge;
    std::shared_ptr<AuthClient> client;
};

TEST_F(AuthClientTest, AnAnswerOnTheCallingThreadStillArrivesOnlyFromTheNextFrame) {
    std::shared_ptr<const Auth::LoginResult> got;
    client->Login([&](auto result) { got = result; });
    bridge->logins.back()(std::make_shared<Auth::LoginResult>(std::string("tok")));
    EXPECT_FALSE(got) << "never before the next frame";
    driver.Step();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Token(), "tok");
    EXPECT_EQ(client->Info().Token(), "tok");
}

TEST_F(AuthClientTest, AnswersFromAPlatformThreadHopToTheMainThread) {
    std::thread::id ranOn;
    client->Login([&](auto) { ranOn = std::this_thread::get_id(); });
    auto answer = bridge->logins.back();
    FakeBridge::FromAnotherThread([answer] { answer(std::make_shared<Auth::LoginResult>(std::string("tok"))); });
    driver.Step();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(AuthClientTest, ASecondLoginReplacesThePendingCallback) {
    int first = 0;
    int second = 0;
    client->Login([&](auto) { ++first; });
    client->Login([&](auto) { ++second; });
    bridge->logins[0](std::make_shared<Auth::LoginResult>(std::string("a")));
    driver.Step();
    bridge->logins[1](std::make_shared<Auth::LoginResult>(std::string("b")));
    driver.Step();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "the first answer clears the slot; the second finds no callback";
    EXPECT_EQ(client->Info().Token(), "b");
}

TEST_F(AuthClientTest, AFailedLoginLeavesTheTokenAsItWas) {
    SignIn("kept");
    std::shared_ptr<const Auth::LoginResult> got;
    client->Login([&](auto result) { got = result; });
    bridge->logins.back()(std::make_shared<Auth::LoginResult>(Failure("cancelled")));
    driver.Step();
    ASSERT_TRUE(got && got->Exception());
    EXPECT_EQ(client->Info().Token(), "kept");
}

TEST_F(AuthClientTest, ValidationIsStoredAndAnswersLaterCallsAtOnceUntilLogout) {
    client->Validate({});
    EXPECT_EQ(bridge->validateTokens, (std::vector<Qavo::Sdk::Veyl::Text>{std::nullopt}))
        << "before any login the token is absent";
    SignIn("tok");
    bridge->validates.back()(std::string("sn-1"), std::string("uid-1"), std::nullopt);
    driver.Step();
    EXPECT_EQ(client->Info().UserSn(), "sn-1");
    EXPECT_EQ(client->Info().UserId(), "uid-1");

    std::shared_ptr<const Auth::ValidateResult> stored;
    client->Validate([&](auto result) { stored = result; });
    ASSERT_TRUE(stored) << "answered before Validate returns";
    EXPECT_EQ(stored->UserSn(), "sn-1");
    EXPECT_EQ(bridge->validates.size(), 1u) << "no second bridge call";

    client->Logout({});
    bridge->logouts.back()(std::make_shared<Auth::LogoutResult>());
    driver.Step();
    EXPECT_FALSE(client->Info().Token());
    EXPECT_FALSE(client->Info().UserId());
    EXPECT_FALSE(client->Info().UserSn());
    client->Validate({});
    EXPECT_EQ(bridge->validates.size(), 2u) << "the stored result went with the logout";
}

TEST_F(AuthClientTest, AFailedValidationIsStoredTooAndSaysWhy) {
    std::shared_ptr<const Auth::ValidateResult> got;
    client->Validate([&](auto result) { got = result; });
    bridge->validates.back()(std::string(""), std::string(""), std::string("Token expired"));
    driver.Step();
    ASSERT_TRUE(got && got->Exception());
    EXPECT_EQ(Engine::ExceptionMessage(got->Exception()), "UserSn or UserId is empty");
    EXPECT_EQ(Qavo::Sdk::Veyl::ReasonOf(got->Exception()), "Token expired") << "the platform's own message";
    std::shared_ptr<const Auth::ValidateResult> again;
    client->Validate([&](auto result) { again = result; });
    EXPECT_EQ(again, got) << "the stored failure answers too";
}

TEST_F(AuthClientTest, ASuccessfulLoginDropsTheStoredValidation) {
    client->Validate({});
    bridge->validates.back()(std::string(""), std::string(""), std::nullopt);  // nobody signed in yet
    driver.Step();

    client->Login({});
    bridge->logins.back()(std::make_shared<Auth::LoginResult>(Failure("cancelled")));
    driver.Step();
    client->Validate({});
    EXPECT_EQ(bridge->validates.size(), 1u) << "a failed login changes nothing";

    SignIn("tok");
    std::shared_ptr<const Auth::ValidateResult> got;
    client->Validate([&](auto result) { got = result; });
    EXPECT_FALSE(got) << "not the stored failure";
    ASSERT_EQ(bridge->validates.size(), 2u) << "the platform is asked again";
    EXPECT_EQ(bridge->validateTokens.back(), "tok");
    bridge->validates.back()(std::string("sn"), std::string("uid"), std::nullopt);
    driver.Step();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->Exception());
}

TEST_F(AuthClientTest, AFailedLogoutKeepsTheTokenAndTheStoredValidation) {
    SignIn("tok");
    client->Validate({});
    bridge->validates.back()(std::string("sn"), std::string("uid"), std::nullopt);
    driver.Step();
    std::shared_ptr<const Auth::LogoutResult> got;
    client->Logout([&](auto result) { got = result; });
    bridge->logouts.back()(std::make_shared<Auth::LogoutResult>(Failure("offline")));
    driver.Step();
    ASSERT_TRUE(got && got->Exception());
    EXPECT_EQ(client->Info().Token(), "tok");
    client->Validate({});
    EXPECT_EQ(bridge->validates.size(), 1u);
}

TEST_F(AuthClientTest, ACallbackThatLogsInAgainKeepsItsNewCallback) {
    int second = 0;
    client->Login([&](auto) { client->Login([&](auto) { ++second; }); });
    bridge->logins[0](std::make_shared<Auth::LoginResult>(std::string("a")));
    driver.Step();
    bridge->logins[1](std::make_shared<Auth::LoginResult>(std::string("b")));
    driver.Step();
    EXPECT_EQ(second, 1);
}

}  // namespace
