#include "FakeBridge.h"

#include "sdk/AuthClient.h"
#include "sdk/MainThreadDispatcher.h"
#include "sdk/PaymentClient.h"
#include "sdk/ResumeQueue.h"

#include "engine/GameObject.h"
#include "engine/TestDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Qavo::Sdk::Veyl::AuthClient;
using Qavo::Sdk::Veyl::MainThreadDispatcher;
using Qavo::Sdk::Veyl::PaymentClient;
using Qavo::Sdk::Veyl::ResumeQueue;
namespace Payment = Qavo::Sdk::Veyl::Payment;
using SdkTest::FakeBridge;

class PaymentClientTest : public ::testing::Test {
protected:
    PaymentClientTest()
        : root(Engine::GameObject::Create("QavoVeylSDK")),
          resumeQueue(root->AddComponent<ResumeQueue>()),
          dispatcher(root->AddComponent<MainThreadDispatcher>()),
          bridge(std::make_shared<FakeBridge>()),
          auth(std::make_shared<AuthClient>(bridge, dispatcher)),
          client(std::make_shared<PaymentClient>(bridge, auth, resumeQueue, dispatcher)) {}

    static std::shared_ptr<Payment::PaymentData> Order(const char* id) {
        auto item = std::make_shared<Payment::PaymentItem>("sword", "Sword", 0.1, 1, "", "");
        return std::make_shared<Payment::PaymentData>(std::string(id), "", "", item, "USD");
    }

    Engine::TestDriver driver;
    Engine::Handle<Engine::GameObject> root;
    Engine::Handle<ResumeQueue> resumeQueue;
    Engine::Handle<MainThreadDispatcher> dispatcher;
    std::shared_ptr<FakeBridge> bridge;
    std::shared_ptr<AuthClient> auth;
    std::shared_ptr<PaymentClient> client;
};

TEST_F(PaymentClientTest, ACreatedPaymentIsDeliveredOnlyAfterPauseAndResume) {
    auto order = Order("o-1");
    int calls = 0;
    std::shared_ptr<const Payment::PurchaseResult> got;
    client->Purchase(order, [&](auto result) {
        ++calls;
        got = result;
    });
    EXPECT_EQ(bridge->payTokens, (std::vector<Qavo::Sdk::Veyl::Text>{std::nullopt})) << "nobody signed in";
    auto answer = bridge->pays.back();
    FakeBridge::FromAnotherThread(
        [answer] { answer(std::string("pay-1"), 1700000000000, std::string("https://pay/1")); });
    driver.StepFrames(3);
    EXPECT_EQ(bridge->calls, (std::vector<std::string>{"Pay", "OpenPaymentURL(https://pay/1,pay-1)"}));
    EXPECT_EQ(calls, 0) << "the user is still on the payment page";

    driver.Pause(true);
    EXPECT_EQ(calls, 0);
    driver.Pause(false);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(got->Data(), order) << "the very request object";
    ASSERT_TRUE(got->Info());
    EXPECT_EQ(got->Info()->PaymentId(), "pay-1");
    EXPECT_EQ(got->Info()->OrderTime(), 1700000000000);
    EXPECT_EQ(got->Info()->TransactionUrl(), "https://pay/1");

    driver.PauseAndResume();
    EXPECT_EQ(calls, 1) << "delivered once";
}

TEST_F(PaymentClientTest, AFailedCreationIsDeliveredAtOnceOnTheMainThread) {
    std::shared_ptr<const Payment::PurchaseResult> got;
    client->Purchase(Order("o-1"), [&](auto result) { got = result; });
    bridge->pays.back()(std::string(""), 0, std::string(""));
    EXPECT_FALSE(got);
    driver.Step();
    ASSERT_TRUE(got && got->Exception());
    EXPECT_EQ(Engine::ExceptionMessage(got->Exception()), "PaymentId or TransactionUrl is empty");
    EXPECT_FALSE(got->Info());
    EXPECT_EQ(bridge->calls, (std::vector<std::string>{"Pay"}));
}

TEST_F(PaymentClientTest, ASecondPurchaseWhileWaitingTakesTheDelivery) {
    int first = 0;
    std::shared_ptr<const Payment::PurchaseResult> second;
    client->Purchase(Order("o-1"), [&](auto) { ++first; });
    bridge->pays.back()(std::string("pay-1"), 1, std::string("https://pay/1"));
    driver.Step();
    client->Purchase(Order("o-2"), [&](auto result) { second = result; });
    driver.PauseAndResume();
    EXPECT_EQ(first, 0);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Info()->PaymentId(), "pay-1") << "the then-stored result goes to the second callback";
}

TEST_F(PaymentClientTest, TheSignedInTokenGoesWithThePaymentAndABridgeFailurePropagates) {
    auth->Login({});
    bridge->logins.back()(std::make_shared<Qavo::Sdk::Veyl::Auth::LoginResult>(std::string("tok")));
    driver.Step();
    client->Purchase(Order("o-1"), {});
    EXPECT_EQ(bridge->payTokens.back(), "tok");

    bridge->onPay = [] { throw std::runtime_error("bridge down"); };
    EXPECT_THROW(client->Purchase(Order("o-2"), {}), std::runtime_error);
}

}  // namespace
