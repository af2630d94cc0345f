/*
 * Runs MobileBridge on top of the real Android helper and a scripted Java SDK, so a request passes
 * from the bridge through the helper into Java and its answer comes back the same way. For login,
 * validation and payment the bridge takes one callback where the helper takes a success and a
 * failure action, so a failure has to be expressed in that callback's arguments. The first test
 * follows a whole purchase, the second the failure forms. Answers are scripted before the call and
 * gather in one recorder.
 */
#include "engine/Exception.h"
#include "engine/Json.h"
#include "engine/LogSinks.h"
#include "sdk/bridge/MobileBridge.h"
#include "sdk/bridge/android/AndroidDeepLinkHelper.h"
#include "tests/device/sdk/android/StandIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Qavo::Sdk::Veyl::Android::Testing {
namespace {

// Marks null as <null>, which tells a failed login's missing token from the empty ids of a failed
// validation.
std::string Show(const Text& text) {
    return text ? *text : "<null>";
}

// The clients' view: the Android helper behind the MobileBridge, answering records.
class AndroidMobileBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStandIn();
        helper = std::make_shared<AndroidDeepLinkHelper>(Engine::Json::Read<ParameterConfig>(
            R"({"merchantId":"m","serviceId":"s","environment":"sandbox","languageCode":"en-US"})"));
        bridge = std::make_unique<MobileBridge>(helper);
        // Creating the helper already records a constructor call. Clearing it lets the tests
        // compare the call list from the first operation on.
        StandInClass::CallStatic(StandInClass::Method::ClearCalls);
    }

    // The callbacks capture the fixture, so outstanding answers must arrive before its recorder is
    // destroyed.
    void TearDown() override { EXPECT_TRUE(AwaitAnswers()); }

    Strings Answers() {
        EXPECT_TRUE(AwaitAnswers());
        return recorder.Events();
    }

    Engine::ScopedLogCapture logs;
    Recorder recorder;
    std::shared_ptr<AndroidDeepLinkHelper> helper;
    std::unique_ptr<MobileBridge> bridge;
};

TEST_F(AndroidMobileBridgeTest, LoginValidateAndPayRoundTrip) {
    StandInClass::CallStatic(StandInClass::Method::ScriptLoginSuccess, "tok-77", true);
    bridge->Login([this](std::shared_ptr<const Auth::LoginResult> result) {
        recorder.Add("login(" + Show(result->Token()) + "," + (result->Exception() ? "failed" : "ok") + ")");
    });
    // Waiting here keeps the steps in order. The assertion ends the test at the first broken step,
    // since the later ones build on the same growing list.
    ASSERT_EQ(Answers(), Strings{"login(tok-77,ok)"});

    StandInClass::CallStatic(StandInClass::Method::ScriptHttpResult, "validate", 200,
                             R"({"code":0,"data":{"userSn":"SN-77","uuid":"uuid-77"},"message":"OK"})", nullptr);
    bridge->Validate(Text("tok-77"), [this](const Text& userSn, const Text& userId, const Text&) {
        recorder.Add("validate(" + Show(userSn) + "," + Show(userId) + ")");
    });
    ASSERT_EQ(Answers(), (Strings{"login(tok-77,ok)", "validate(SN-77,uuid-77)"}));

    StandInClass::CallStatic(
        StandInClass::Method::ScriptHttpResult, "pay", 200,
        R"({"code":1,"data":{"paymentId":"pay-77","paymentStatus":0,"orderTime":42,"transactionUrl":"https://pay.example/77"},"message":"OK"})",
        nullptr);
    auto item = std::make_shared<Payment::PaymentItem>(Text("gem"), Text("Gems"), 4.99, 2, Text("https://img/g.png"),
                                                       Text("Two gems"));
    auto data = std::make_shared<Payment::PaymentData>(Text("order-77"), Text("https://game/cb"), Text("hi"), item,
                                                       Text("USD"));
    bridge->Pay(data, Text("tok-77"),
                [this](const Text& paymentId, std::int64_t orderTime, const Text& url, const Text&) {
                    recorder.Add("pay(" + Show(paymentId) + "," + std::to_string(orderTime) + "," + Show(url) + ")");
                });
    ASSERT_EQ(Answers(),
              (Strings{"login(tok-77,ok)", "validate(SN-77,uuid-77)", "pay(pay-77,42,https://pay.example/77)"}));

    // The bridge's callback runs before the platform opens the page.
    bridge->OpenPaymentURL(
        Text("https://pay.example/77"), Text("pay-77"),
        [this] { recorder.Add("opened before: " + std::to_string(OpenedPaymentPages().size())); }, nullptr);
    // Read without waiting, so the callback must have run before OpenPaymentURL returned. The 0 is
    // the number of pages opened at the moment it ran.
    EXPECT_EQ(recorder.Events().back(), "opened before: 0");
    EXPECT_EQ(OpenedPaymentPages(), Strings{"url=https://pay.example/77,paymentId=pay-77"});

    EXPECT_EQ(Calls(), (Strings{"login()", "validate(token=tok-77)",
                                "pay(orderId=order-77,callbackUrl=https://game/cb,message=hi,currency=USD,"
                                "item=(itemId=gem,itemName=Gems,unitPrice=4.99,quantity=2,imageUrl=https://img/g.png,"
                                "description=Two gems),token=tok-77)",
                                "openPaymentURL(url=https://pay.example/77,paymentId=pay-77)"}));
    // Covers the log of the whole purchase, including validate and pay, which were both given the
    // token.
    for (const auto& entry : logs.Entries()) {
        EXPECT_EQ(entry.text.find("tok-77"), std::string::npos) << entry.text;
    }
}

TEST_F(AndroidMobileBridgeTest, FailuresBecomeTheClientsEncodings) {
    StandInClass::CallStatic(StandInClass::Method::ScriptLoginFailure, "Login cancelled");
    bridge->Login([this](std::shared_ptr<const Auth::LoginResult> result) {
        recorder.Add("login(" + Show(result->Token()) + "," + Engine::ExceptionMessage(result->Exception()) + ")");
    });
    StandInClass::CallStatic(StandInClass::Method::ScriptHttpResult, "validate", 200,
                             R"({"code":0,"data":{"userSn":"SN","uuid":""},"message":"OK"})", nullptr);
    bridge->Validate(Text("t"), [this](const Text& userSn, const Text& userId, const Text& reason) {
        recorder.Add("validate(" + Show(userSn) + "," + Show(userId) + "," + Show(reason) + ")");
    });
    StandInClass::CallStatic(StandInClass::Method::ScriptHttpResult, "pay", 200,
                             R"({"code":-2,"data":null,"message":"Unknown merchant"})", nullptr);
    // The item is default-made but not null, because the helper refuses a request without an item
    // before it reaches the platform, and the scripted answer would go unused.
    bridge->Pay(std::make_shared<Payment::PaymentData>(Text("o"), Text("c"), Text("m"),
                                                       std::make_shared<Payment::PaymentItem>(), Text("USD")),
                Text("t"), [this](const Text& paymentId, std::int64_t orderTime, const Text& url, const Text& reason) {
                    recorder.Add("pay(" + Show(paymentId) + "," + std::to_string(orderTime) + "," + Show(url) + "," +
                                 Show(reason) + ")");
                });
    // A failed login has a null token and an exception. Failed validation and payment give empty
    // texts, a time of 0 and the reason last; the "SN" that did arrive is not passed on. Nothing
    // waits between the three calls, so the comparison relies on the answers coming in call order.
    EXPECT_EQ(Answers(), (Strings{"login(<null>,Login cancelled)", "validate(,,UserSn or UserId is empty)",
                                  "pay(,0,,Unknown merchant)"}));
}

}  // namespace
}  // namespace Qavo::Sdk::Veyl::Android::Testing
