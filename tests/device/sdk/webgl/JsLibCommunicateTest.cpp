/*
 * Checks JsLibCommunicate as a set of one-shot callback slots. A setter fills a slot; the matching
 * handler, called directly or by name through Receive, turns the incoming text into a result,
 * empties the slot and calls what was in it. Everything happens within the call, so the tests read
 * their captured variables straight away without stepping the driver.
 */
#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"
#include "sdk/webgl/JsLibCommunicate.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Engine::LogLevel;
using Qavo::Sdk::Veyl::RawResponse;
using Qavo::Sdk::Veyl::Text;
using Qavo::Sdk::Veyl::Auth::LoginResult;
using Qavo::Sdk::Veyl::WebGL::JsLibCommunicate;

class JsLibCommunicateTest : public ::testing::Test {
protected:
    // Must come before js, whose initialiser already creates an object and needs the driver's
    // runtime.
    Engine::TestDriver driver;
    Engine::Handle<JsLibCommunicate> js = Engine::GameObject::Create("JsLib")->AddComponent<JsLibCommunicate>();
};

TEST_F(JsLibCommunicateTest, UserTokenCompletesOnceAndAnEmptyTokenIsALoginFailure) {
    std::vector<std::shared_ptr<const LoginResult>> results;
    js->SetUserTokenCallback([&](auto result) { results.push_back(result); });
    js->GetUserTokenCallback(Text("tok-1"));
    js->GetUserTokenCallback(Text("tok-2"));  // no new registration: nothing is called
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->Token(), "tok-1");
    EXPECT_FALSE(results[0]->Exception());

    // Empty and absent text both still complete the callback, with an exception in the result, so
    // a waiting login is told about the failure.
    for (const Text& empty : {Text(""), Text(std::nullopt)}) {
        js->SetUserTokenCallback([&](auto result) { results.push_back(result); });
        js->GetUserTokenCallback(empty);
        EXPECT_FALSE(results.back()->Token()) << "no token to store";
        EXPECT_EQ(Engine::ExceptionMessage(results.back()->Exception()), "The authentication is empty.");
    }
    // One success and two failures: the ignored "tok-2" added nothing.
    EXPECT_EQ(results.size(), 3u);
}

TEST_F(JsLibCommunicateTest, RawResponseBuildsA200RecordOrNone) {
    std::vector<std::shared_ptr<const RawResponse>> responses;
    js->SetRawResponseCallback([&](auto response) { responses.push_back(response); });
    js->RawResponseCallback(Text(R"({"code":0})"));
    ASSERT_EQ(responses.size(), 1u);
    ASSERT_TRUE(responses[0]);
    EXPECT_EQ(responses[0]->StatusCode(), 200);
    EXPECT_EQ(responses[0]->Data(), R"({"code":0})");
    EXPECT_FALSE(responses[0]->Exception());

    // The slot was used up by the first answer, so this text reaches nobody.
    js->RawResponseCallback(Text("again"));
    EXPECT_EQ(responses.size(), 1u);

    js->SetRawResponseCallback([&](auto response) { responses.push_back(response); });
    js->RawResponseCallback(Text(""));
    ASSERT_EQ(responses.size(), 2u);
    // Empty text calls the callback with a null pointer, not with an empty record, so a receiver
    // has to test the pointer before using it.
    EXPECT_FALSE(responses[1]);
}

TEST_F(JsLibCommunicateTest, PaymentFinishLogsEveryCallAndCompletesOnce) {
    int finished = 0;
    js->PaymentFinishCallback(Text("early"));  // nothing registered: only the log
    js->SetPaymentFinishCallback([&] { ++finished; });
    js->PaymentFinishCallback(Text("ok"));
    // The log line is written whether or not a callback is registered, and absent text is logged
    // as empty.
    js->PaymentFinishCallback(std::nullopt);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(driver.LogTexts(LogLevel::Info),
              (std::vector<std::string>{"PaymentFinishCallback : early", "PaymentFinishCallback : ok",
                                        "PaymentFinishCallback : "}));
}

TEST_F(JsLibCommunicateTest, ASetterReplacesTheSlot) {
    int first = 0;
    int second = 0;
    js->SetPaymentFinishCallback([&] { ++first; });
    // The slot holds a single callback, so the earlier one is dropped without being called.
    js->SetPaymentFinishCallback([&] { ++second; });
    js->PaymentFinishCallback(Text("r"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(JsLibCommunicateTest, ACallbackRunsOnceEvenIfItThrowsAndMayRegisterAnother) {
    int calls = 0;
    // The slot must be emptied before the callback runs. Clearing it afterwards would erase the
    // new registration, and a throw would leave the old callback in place. The first call makes
    // calls 1 and throws, the second runs the inner callback for 11, and the third finds an empty
    // slot.
    js->SetPaymentFinishCallback([&] {
        ++calls;
        js->SetPaymentFinishCallback([&] { calls += 10; });
        throw std::runtime_error("game code failed");
    });
    EXPECT_THROW(js->PaymentFinishCallback(Text("r")), std::runtime_error);
    js->PaymentFinishCallback(Text("r"));
    js->PaymentFinishCallback(Text("r"));
    EXPECT_EQ(calls, 11);
}

TEST_F(JsLibCommunicateTest, ReceiveDispatchesByHandlerName) {
    int finished = 0;
    std::string token;
    js->SetPaymentFinishCallback([&] { ++finished; });
    js->SetUserTokenCallback([&](auto result) { token = result->Token().value_or(""); });
    EXPECT_TRUE(js->Receive("PaymentFinishCallback", Text("done")));
    EXPECT_TRUE(js->Receive("GetUserTokenCallback", Text("t")));
    // Names match case-sensitively, and false tells the caller that no handler has this name.
    EXPECT_FALSE(js->Receive("paymentFinishCallback", Text("done")));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(token, "t");
}

}  // namespace
