#include "engine/Json.h"
#include "engine/LogSinks.h"
#include "sandbox/SandboxServer.h"
#include "sdk/bridge/android/AndroidDeepLinkHelper.h"
#include "tests/device/sdk/android/StandIn.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Qavo::Sdk::Veyl::Android::Testing {
namespace {

// Keeps a null text apart from an empty one in the recorded events.
std::string Show(const Text& text) { return text ? *text : "<null>"; }

// The helper over the platform SDK stand-in in HTTP mode, talking to a sandbox platform on an
// ephemeral loopback port.
class AndroidSandboxTest : public ::testing::Test {
protected:
    // One server for the suite: stopping one waits out the platform SDK's open connections.
    static void SetUpTestSuite() { s_server = std::make_unique<Sandbox::SandboxServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        // The server outlives the single test, so users, payments and faults of the previous one
        // have to go. The tests rely on this when they take users[0] or payments[0] as their own.
        server.Reset();
        server.ClearFaults();
        TestSupport::SdkStandIn::UseSandbox(server.BaseUrl());
        helper = MakeHelper("sandbox-merchant");
    }

    // Actions still under way refer to the fixture, so they have to finish before the recorder and
    // the helper are destroyed.
    void TearDown() override { EXPECT_TRUE(AwaitAnswers()); }

    // Only the merchant id varies, so a helper made for another merchant differs from the regular
    // one in nothing else.
    static std::unique_ptr<AndroidDeepLinkHelper> MakeHelper(const std::string& merchantId) {
        Engine::Json::Value config{{"merchantId", merchantId},
                                   {"serviceId", "sandbox-service"},
                                   {"environment", "sandbox"},
                                   {"languageCode", "en-US"}};
        return std::make_unique<AndroidDeepLinkHelper>(Engine::Json::Read<ParameterConfig>(Engine::Json::Dump(config)));
    }

    // Signs the stand-in's user in and returns the token.
    Text Login() {
        // The success action writes to this local by reference, so the wait below must come before
        // the return. The recorder is not cleared here, unlike in Validate and Pay, so a caller
        // that checks it afterwards clears it first.
        Text token;
        helper->Login([&](const Text& t, bool) { token = t; },
                      [this](const Text& m) { recorder.Add("loginFailure(" + Show(m) + ")"); });
        EXPECT_TRUE(AwaitAnswers());
        EXPECT_FALSE(IsEmpty(token)) << ::testing::PrintToString(recorder.Events());
        return token;
    }

    // Returns everything this one call reported. Tests compare the whole list, for example with
    // the single entry "failure(Invalid token)", so a second answer or none at all fails them too.
    // The helper is a parameter so that one with another merchant id can be tried.
    Strings Validate(AndroidDeepLinkHelper& h, const Text& token) {
        recorder.Clear();
        h.Validate(
            token,
            [this](const Text& userSn, const Text& userId) {
                recorder.Add("success(" + Show(userSn) + "," + Show(userId) + ")");
            },
            [this](const Text& message) { recorder.Add("failure(" + Show(message) + ")"); });
        EXPECT_TRUE(AwaitAnswers());
        return recorder.Events();
    }

    Strings Pay(AndroidDeepLinkHelper& h, std::shared_ptr<Payment::PaymentData> data, const Text& token) {
        recorder.Clear();
        h.Pay(
            std::move(data), token,
            [this](const Text& paymentId, std::int64_t orderTime, const Text& url) {
                // The order time differs from run to run, so only whether it is positive is
                // recorded: "time" or "no time".
                recorder.Add("success(" + Show(paymentId) + "," + (orderTime > 0 ? "time" : "no time") + "," +
                             Show(url) + ")");
            },
            [this](const Text& message) { recorder.Add("failure(" + Show(message) + ")"); });
        EXPECT_TRUE(AwaitAnswers());
        return recorder.Events();
    }

    // The defaults make an order the sandbox accepts. A failure case replaces one of them, such as
    // quantity 0 or the currency "usd".
    static std::shared_ptr<Payment::PaymentData> Order(int quantity = 1, const char* currency = "USD",
                                                       const char* orderId = "order-1") {
        auto item = std::make_shared<Payment::PaymentItem>(Text("gem"), Text("Gem"), 0.99, quantity, std::nullopt,
                                                           Text("A gem"));
        return std::make_shared<Payment::PaymentData>(Text(orderId), Text("https://game.example/cb"), Text(""), item,
                                                      Text(currency));
    }

    static inline std::unique_ptr<Sandbox::SandboxServer> s_server;
    Engine::ScopedLogCapture logs;
    // Bound when the fixture object is constructed, which GoogleTest does after SetUpTestSuite, so
    // the server already exists.
    Sandbox::SandboxServer& server = *s_server;
    Recorder recorder;
    std::unique_ptr<AndroidDeepLinkHelper> helper;
};

TEST_F(AndroidSandboxTest, ValidationAnswersTheSignedInUser) {
    const Text token = Login();
    const auto user = server.Status()["users"][0];
    EXPECT_EQ(Validate(*helper, token),
              Strings{"success(" + user["userSn"].get<std::string>() + "," + user["uuid"].get<std::string>() + ")"});
    // The token must not appear in any captured log entry, whichever part of the login or
    // validation wrote it.
    for (const auto& entry : logs.Entries()) {
        EXPECT_EQ(entry.text.find(*token), std::string::npos) << entry.text;
    }
}

TEST_F(AndroidSandboxTest, ValidationFailures) {
    const Text token = Login();
    EXPECT_EQ(Validate(*helper, Text("not-a-token")), Strings{"failure(Invalid token)"});
    // The temporary helper lives until the end of this full expression, and Validate waits for the
    // answer within it, so the helper outlasts its own call.
    EXPECT_EQ(Validate(*MakeHelper("someone-else"), token), Strings{"failure(Invalid merchantId or serviceId)"});

    server.SetFault("validate", Sandbox::Fault{.status = 503});
    EXPECT_EQ(Validate(*helper, token), Strings{"failure(HTTP 503)"});

    // Setting a fault for the same endpoint takes the place of the one before: this validation
    // reports the dropped connection and no longer the 503.
    server.SetFault("validate", Sandbox::Fault{.drop = true});
    EXPECT_EQ(Validate(*helper, token), Strings{"failure(java.io.IOException: HTTP/1.1 header parser received no bytes)"});

    server.SetFault("validate", Sandbox::Fault{.malformed = true});
    const Strings malformed = Validate(*helper, token);
    ASSERT_EQ(malformed.size(), 1u);
    // Only the start is compared, since the rest of the message depends on how the parser words
    // its complaint. rfind with position 0 tests for a prefix without searching further.
    EXPECT_EQ(malformed[0].rfind("failure(Invalid validation response: ", 0), 0u) << malformed[0];
}

TEST_F(AndroidSandboxTest, PaymentCreatesThePaymentPage) {
    const Text token = Login();
    const Strings answer = Pay(*helper, Order(), token);
    const auto payment = server.Status()["payments"][0];
    const std::string paymentId = payment["paymentId"].get<std::string>();
    // The page address is the server's base URL, then "/pay/" and the payment id, so it changes
    // with the port from run to run.
    EXPECT_EQ(answer, Strings{"success(" + paymentId + ",time," + server.BaseUrl() + "/pay/" + paymentId + ")"});
}

TEST_F(AndroidSandboxTest, PaymentFailureCodes) {
    const Text token = Login();
    struct Case {
        const char* name;
        // The payment is held as a function so that it runs inside the loop, under the trace that
        // names its case, and not while the array is being built.
        std::function<Strings()> pay;
        std::string answer;
    };
    const Case cases[] = {
        {"unknown token (-1)", [&] { return Pay(*helper, Order(), Text("not-a-token")); }, "failure(Invalid token)"},
        {"wrong merchant (-2)", [&] { return Pay(*MakeHelper("someone-else"), Order(), token); },
         "failure(Invalid merchantId or serviceId)"},
        {"bad quantity (0)", [&] { return Pay(*helper, Order(0), token); }, "failure(Quantity must be positive)"},
        {"bad currency (0)", [&] { return Pay(*helper, Order(1, "usd"), token); }, "failure(Invalid currency code)"},
        {"no order id (0)", [&] { return Pay(*helper, Order(1, "USD", ""), token); }, "failure(Order id is required)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pay(), Strings{c.answer});
    }
    // This comes after the cases because the fault stays set and would answer them all with HTTP
    // 500. The next test's SetUp clears it.
    server.SetFault("payment", Sandbox::Fault{.status = 500});
    EXPECT_EQ(Pay(*helper, Order(), token), Strings{"failure(HTTP 500)"});
}

// A login right after the faults were cleared gets the platform's real answer, whatever the
// fault before it did to the connection, and however the faults were cleared. Repeated: a
// connection kept from the faulted exchange or an answer delivered late would show in some of
// the rounds only.
TEST_F(AndroidSandboxTest, LoginRecoversOnceTheFaultIsCleared) {
    struct Case {
        const char* name;
        Sandbox::Fault fault;
    };
    const Case cases[] = {
        {"unavailable", Sandbox::Fault{.status = 503}},
        {"malformed", Sandbox::Fault{.malformed = true}},
        {"dropped", Sandbox::Fault{.drop = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(round);
            server.SetFault("login", c.fault);
            recorder.Clear();
            Text faulted;
            helper->Login([&](const Text& t, bool) { faulted = t; },
                          [this](const Text& m) { recorder.Add("failure(" + Show(m) + ")"); });
            ASSERT_TRUE(AwaitAnswers());
            // Exactly one failure is expected, and it must have arrived before the fault is
            // cleared, or it could not be told from an answer to the next login.
            ASSERT_EQ(recorder.Events().size(), 1u) << "the faulted login fails";
            EXPECT_TRUE(IsEmpty(faulted));

            // Even rounds clear the faults directly and odd rounds over HTTP, which gives five
            // rounds of each way for every kind of fault.
            if (round % 2 == 0) {
                server.ClearFaults();
            } else {
                // As a test script clears them, through the control API.
                httplib::Client control(server.BaseUrl());
                const auto cleared = control.Delete("/api/control/faults");
                // The result is empty if the request itself failed, so it is tested before the
                // status is read.
                ASSERT_TRUE(cleared && cleared->status == 200);
            }
            // Removes the expected failure of the faulted login. Whatever the recorder holds after
            // the next login is then a new failure or a late one.
            recorder.Clear();
            EXPECT_FALSE(IsEmpty(Login())) << c.name << " fault still answered after clearing";
            EXPECT_TRUE(recorder.Events().empty()) << ::testing::PrintToString(recorder.Events());
        }
    }
}

}  // namespace
}  // namespace Qavo::Sdk::Veyl::Android::Testing
