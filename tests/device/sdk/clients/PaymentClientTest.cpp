#include "FakeBridge.h"

#include "sdk/AuthClient.h"
#include "sdk/MainThreadDispatcher.h"
#include "sdk/PaymentClient.h"
#include "sdk/ResumeQueue.h"
#include "sdk/SdkException.h"

#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Qavo::Sdk::Veyl::AuthClient;
using Qavo::Sdk::Veyl::MainThreadDispatcher;
using Qavo::Sdk::Veyl::PaymentClient;
using Qavo::Sdk::Veyl::ReasonOf;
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
        [answer] { answer(std::string("pay-1"), 1700000000000, std::string("https://pay/1"), std::nullopt); });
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
    bridge->pays.back()(std::string(""), 0, std::string(""), std::string("Order id is required"));
    EXPECT_FALSE(got);
    driver.Step();
    ASSERT_TRUE(got && got->Exception());
    EXPECT_EQ(Engine::ExceptionMessage(got->Exception()), "PaymentId or TransactionUrl is empty");
    EXPECT_EQ(ReasonOf(got->Exception()), "Order id is required");
    EXPECT_FALSE(got->Info());
    EXPECT_EQ(bridge->calls, (std::vector<std::string>{"Pay"}));
}

// While one purchase is being created, or its payment page is in front (the app paused), another
// is refused at once; the first keeps its own answer, about its own order.
TEST_F(PaymentClientTest, APurchaseWhileAnotherIsInProgressIsRefusedAtOnce) {
    for (const bool pageOpened : {false, true}) {
        SCOPED_TRACE(pageOpened ? "payment page in front" : "waiting for the platform");
        auto order = Order("o-1");
        std::vector<std::shared_ptr<const Payment::PurchaseResult>> first;
        client->Purchase(order, [&](auto result) { first.push_back(result); });
        auto answer = bridge->pays.back();
        if (pageOpened) {
            answer(std::string("pay-1"), 1, std::string("https://pay/1"), std::nullopt);
            driver.Step();
            driver.Pause(true);
        }
        const std::size_t pays = bridge->pays.size();

        auto other = Order("o-2");
        std::shared_ptr<const Payment::PurchaseResult> refused;
        client->Purchase(other, [&](auto result) { refused = result; });
        ASSERT_TRUE(refused) << "answered before Purchase returns";
        EXPECT_EQ(Engine::ExceptionMessage(refused->Exception()), "A payment is already in progress");
        EXPECT_EQ(refused->Data(), other);
        EXPECT_FALSE(refused->Info());
        EXPECT_EQ(bridge->pays.size(), pays) << "the platform is not asked";

        if (!pageOpened) {
            answer(std::string("pay-1"), 1, std::string("https://pay/1"), std::nullopt);
            driver.Step();
            driver.Pause(true);
        }
        driver.Pause(false);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0]->Data(), order);
        ASSERT_TRUE(first[0]->Info());
        EXPECT_EQ(first[0]->Info()->PaymentId(), "pay-1");
    }
}

// A purchase whose page was opened but whose user is in the app (back, or never sent away)
// ends when its page goes or when the user buys again; either way once, cancelled, with a reason.
TEST_F(PaymentClientTest, APurchaseWaitingForTheUserEndsWhenItsPageGoesOrTheUserBuysAgain) {
    struct Case {
        const char* name;
        bool newPurchase;  // else Cancel
        const char* reason;
    };
    for (const Case& c : {Case{"page replaced", false, "its page went"},
                          Case{"bought again", true, "a new purchase was started"}}) {
        SCOPED_TRACE(c.name);
        bridge->calls.clear();
        auto order = Order("o-1");
        std::vector<std::shared_ptr<const Payment::PurchaseResult>> first;
        client->Purchase(order, [&](auto result) { first.push_back(result); });
        bridge->pays.back()(std::string("pay-1"), 1, std::string("https://pay/1"), std::nullopt);
        driver.Step();
        ASSERT_EQ(resumeQueue->Count(), 1u);

        std::vector<std::shared_ptr<const Payment::PurchaseResult>> second;
        if (c.newPurchase) {
            client->Purchase(Order("o-2"), [&](auto result) { second.push_back(result); });
        } else {
            client->Cancel(c.reason);
        }
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(Engine::ExceptionMessage(first[0]->Exception()), "The purchase was cancelled");
        EXPECT_EQ(ReasonOf(first[0]->Exception()), c.reason);
        EXPECT_EQ(first[0]->Data(), order);
        EXPECT_EQ(resumeQueue->Count(), 0u) << "the delivery no longer waits for a resume";
        EXPECT_TRUE(second.empty()) << "the new purchase is under way, not refused";
        EXPECT_EQ(bridge->calls.size(), c.newPurchase ? 3u : 2u);

        if (c.newPurchase) {
            bridge->pays.back()(std::string("pay-2"), 2, std::string("https://pay/2"), std::nullopt);
            driver.Step();
            driver.PauseAndResume();
            ASSERT_EQ(second.size(), 1u);
            ASSERT_TRUE(second[0]->Info());
            EXPECT_EQ(second[0]->Info()->PaymentId(), "pay-2");
        }
        driver.PauseAndResume();
        EXPECT_EQ(first.size(), 1u) << "answered once";
    }
}

// The platform is given a bounded time to answer; an answer after that, or a second answer of
// an order already answered, is never taken for the purchase in progress.
TEST_F(PaymentClientTest, AnUnansweredPaymentRequestFailsAtTheBoundAndLateAnswersPairWithNothing) {
    client->SetPayAnswerTimeout(5.0);
    std::vector<std::shared_ptr<const Payment::PurchaseResult>> first;
    client->Purchase(Order("o-1"), [&](auto result) { first.push_back(result); });
    auto firstAnswer = bridge->pays.back();
    driver.AdvanceSeconds(4.8);
    EXPECT_TRUE(first.empty());
    driver.AdvanceSeconds(0.4);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(Engine::ExceptionMessage(first[0]->Exception()), "The platform did not answer the payment request");
    EXPECT_EQ(ReasonOf(first[0]->Exception()), "no answer within 5 seconds");

    auto order = Order("o-2");
    std::vector<std::shared_ptr<const Payment::PurchaseResult>> second;
    client->Purchase(order, [&](auto result) { second.push_back(result); });
    ASSERT_TRUE(second.empty()) << "the bound freed the slot";
    // o-1's platform answers at last, twice, while o-2 is being created and after its page opened.
    firstAnswer(std::string("pay-1"), 1, std::string("https://pay/1"), std::nullopt);
    driver.Step();
    bridge->pays.back()(std::string("pay-2"), 2, std::string("https://pay/2"), std::nullopt);
    driver.Step();
    firstAnswer(std::string("pay-1"), 1, std::string("https://pay/1"), std::nullopt);
    driver.Step();
    EXPECT_EQ(bridge->calls, (std::vector<std::string>{"Pay", "Pay", "OpenPaymentURL(https://pay/2,pay-2)"}));
    driver.AdvanceSeconds(6.0);
    driver.PauseAndResume();
    ASSERT_EQ(second.size(), 1u) << "the bound ends with the platform's answer";
    EXPECT_EQ(second[0]->Data(), order);
    ASSERT_TRUE(second[0]->Info());
    EXPECT_EQ(second[0]->Info()->PaymentId(), "pay-2");
    EXPECT_EQ(first.size(), 1u);
}

// An earlier order's answer that comes again after a newer purchase started is about that
// earlier order: it neither opens a page nor answers the newer purchase.
TEST_F(PaymentClientTest, AnEarlierOrdersRepeatedAnswerIsNotTakenForANewerPurchase) {
    std::vector<std::string> answered;
    client->Purchase(Order("o-1"), [&](auto) { answered.push_back("o-1"); });
    auto firstAnswer = bridge->pays.back();
    firstAnswer(std::string(""), 0, std::string(""), std::string("declined"));
    driver.Step();
    ASSERT_EQ(answered, (std::vector<std::string>{"o-1"}));

    client->Purchase(Order("o-2"), [&](auto result) {
        answered.push_back(result->Exception() ? "o-2 failed" : "o-2 " + *result->Info()->PaymentId());
    });
    firstAnswer(std::string(""), 0, std::string(""), std::string("declined"));
    firstAnswer(std::string("pay-1"), 1, std::string("https://pay/1"), std::nullopt);
    driver.Step();
    driver.PauseAndResume();
    EXPECT_EQ(answered, (std::vector<std::string>{"o-1"})) << "o-2 is still being created";
    EXPECT_EQ(bridge->calls, (std::vector<std::string>{"Pay", "Pay"}));

    bridge->pays.back()(std::string("pay-2"), 2, std::string("https://pay/2"), std::nullopt);
    driver.Step();
    driver.PauseAndResume();
    EXPECT_EQ(answered, (std::vector<std::string>{"o-1", "o-2 pay-2"}));
}

TEST_F(PaymentClientTest, APageThatCannotBeOpenedFailsThePurchaseAtOnce) {
    bridge->openFailure = std::string("No activity found to handle the page");
    auto order = Order("o-1");
    std::vector<std::shared_ptr<const Payment::PurchaseResult>> got;
    client->Purchase(order, [&](auto result) { got.push_back(result); });
    bridge->pays.back()(std::string("pay-1"), 1, std::string("https://pay/1"), std::nullopt);
    driver.Step();
    ASSERT_EQ(got.size(), 1u) << "no pause needed";
    EXPECT_EQ(Engine::ExceptionMessage(got[0]->Exception()), "The payment page could not be opened");
    EXPECT_EQ(ReasonOf(got[0]->Exception()), "No activity found to handle the page");
    EXPECT_EQ(got[0]->Data(), order);
    EXPECT_EQ(resumeQueue->Count(), 0u) << "nothing waits for a resume";
    driver.PauseAndResume();
    EXPECT_EQ(got.size(), 1u);

    bridge->openFailure.reset();
    client->Purchase(Order("o-2"), [&](auto result) { got.push_back(result); });
    EXPECT_EQ(got.size(), 1u) << "the next purchase is not refused";
}

TEST_F(PaymentClientTest, TheSignedInTokenGoesWithThePaymentAndABridgeFailurePropagates) {
    auth->Login({});
    bridge->logins.back()(std::make_shared<Qavo::Sdk::Veyl::Auth::LoginResult>(std::string("tok")));
    driver.Step();
    client->Purchase(Order("o-1"), {});
    EXPECT_EQ(bridge->payTokens.back(), "tok");
    bridge->pays.back()(std::string(""), 0, std::string(""), std::nullopt);
    driver.Step();

    bridge->onPay = [] { throw std::runtime_error("bridge down"); };
    EXPECT_THROW(client->Purchase(Order("o-2"), {}), std::runtime_error);
    bridge->onPay = nullptr;
    int answers = 0;
    client->Purchase(Order("o-3"), [&](auto) { ++answers; });
    EXPECT_EQ(answers, 0) << "a purchase whose call failed is no longer in progress";
    EXPECT_EQ(bridge->payTokens.size(), 2u) << "o-1 and o-3 reached the platform";
}

}  // namespace
