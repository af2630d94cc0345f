/*
 * Checks how the mobile bridge turns a platform helper's success and failure actions into the
 * results its callers receive. Most tests put a fake helper under the bridge: a bridge call leaves
 * its actions in the fake, and the test then invokes one of them to play the platform's answer.
 * Since the fake holds one pair of actions per operation, an answer has to be given before the
 * same operation is called again, unless the earlier one is no longer needed. The last test uses
 * the iOS helper instead, which answers within the call and logs a warning for each operation.
 */
#include "engine/Exception.h"
#include "testing/engine/TestDriver.h"
#include "sdk/SdkException.h"
#include "sdk/bridge/MobileBridge.h"
#include "sdk/bridge/ios/iOSDeepLinkHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Qavo::Sdk::Veyl;
using Auth::LoginResult;
using Auth::LogoutResult;
using Engine::LogLevel;
using Strings = std::vector<std::string>;

// A helper that keeps the actions it was given, so a test answers as the platform would.
class FakeDeepLinkHelper final : public Mobile::IDeepLinkHelper {
public:
    // Lists the helper calls in order. A test may add its own entries, which puts callbacks and
    // helper calls into one sequence.
    Strings calls;
    LoginSuccessAction loginSuccess;
    FailureAction loginFailure;
    Action logoutSuccess;
    FailureAction logoutFailure;
    Text validateToken;
    ValidateSuccessAction validateSuccess;
    FailureAction validateFailure;
    std::shared_ptr<Payment::PaymentData> payData;
    Text payToken;
    PaySuccessAction paySuccess;
    FailureAction payFailure;

    // The action is dropped: no test with this fake waits for initialisation.
    void InitSDK(const ParameterConfig&, Action) override { calls.push_back("InitSDK"); }
    void Login(LoginSuccessAction s, FailureAction f) override {
        calls.push_back("Login");
        loginSuccess = std::move(s);
        loginFailure = std::move(f);
    }
    void Logout(Action s, FailureAction f) override {
        calls.push_back("Logout");
        logoutSuccess = std::move(s);
        logoutFailure = std::move(f);
    }
    void Validate(const Text& token, ValidateSuccessAction s, FailureAction f) override {
        calls.push_back("Validate");
        validateToken = token;
        validateSuccess = std::move(s);
        validateFailure = std::move(f);
    }
    void Pay(std::shared_ptr<Payment::PaymentData> data, const Text& token, PaySuccessAction s,
             FailureAction f) override {
        calls.push_back("Pay");
        payData = std::move(data);
        payToken = token;
        paySuccess = std::move(s);
        payFailure = std::move(f);
    }
    Text openFailure;  // the page cannot be opened, for this reason

    // Unlike the operations above, this one answers at once, and only if openFailure is set. The
    // failure action is invoked without a check, so the bridge has to pass one that can be called
    // even when its own caller gave none.
    void OpenPaymentURL(const Text& url, const Text& paymentId, FailureAction failure) override {
        calls.push_back("OpenPaymentURL " + ValueOr(url) + " " + ValueOr(paymentId));
        if (openFailure) {
            failure(openFailure);
        }
    }
    void CompletedRegistrationEvent() override {}
    void LoginEvent() override {}
    void StepCompletionEvent(const Text&, const Text&, bool) override {}
    void TutorialCompletionEvent(const Text&, const Text&) override {}
    void LevelAchievedEvent(int, int) override {}
};

class MobileBridgeTest : public ::testing::Test {
protected:
    // Must stay above the bridge, since members are initialised in order of declaration and the
    // bridge is built from this pointer.
    std::shared_ptr<FakeDeepLinkHelper> helper = std::make_shared<FakeDeepLinkHelper>();
    MobileBridge bridge{helper};
};

TEST_F(MobileBridgeTest, LoginOutcomes) {
    std::vector<std::shared_ptr<const LoginResult>> results;
    auto collect = [&](auto result) { results.push_back(result); };

    bridge.Login(collect);
    EXPECT_EQ(helper->calls, Strings{"Login"});
    // The bridge reports nothing by itself; the result appears only when the helper answers.
    EXPECT_TRUE(results.empty());
    helper->loginSuccess(Text("tok"), true);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->Token(), "tok");
    EXPECT_FALSE(results[0]->Exception());

    // A login without a token is a failure: no text may pass for a token.
    for (const Text& empty : {Text(""), Text(std::nullopt)}) {
        // Both an empty and a null token arrive through the success action, yet the caller gets a
        // result with a null token and an exception. ReasonOf finds nothing in it, as the helper
        // gave no reason.
        bridge.Login(collect);
        helper->loginSuccess(empty, false);
        EXPECT_FALSE(results.back()->Token());
        EXPECT_EQ(Engine::ExceptionMessage(results.back()->Exception()), "The authentication is empty.");
        EXPECT_FALSE(ReasonOf(results.back()->Exception()));
    }

    bridge.Login(collect);
    // A failure from the helper keeps its text, which becomes the exception's message.
    helper->loginFailure(Text("user cancelled"));
    ASSERT_TRUE(results.back()->Exception());
    EXPECT_EQ(Engine::ExceptionMessage(results.back()->Exception()), "user cancelled");
    EXPECT_FALSE(results.back()->Token());
}

TEST_F(MobileBridgeTest, LogoutFailureStaysAFailure) {
    std::vector<std::shared_ptr<const LogoutResult>> results;
    bridge.Logout([&](auto result) { results.push_back(result); });
    // Answered before the second Logout, which overwrites the stored actions. The results
    // therefore come in the order success, then failure.
    helper->logoutSuccess();
    bridge.Logout([&](auto result) { results.push_back(result); });
    helper->logoutFailure(Text("Not logged in"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0]->Exception());
    EXPECT_EQ(Engine::ExceptionMessage(results[1]->Exception()), "Not logged in");
}

TEST_F(MobileBridgeTest, ValidateAndPayOutcomes) {
    std::vector<std::tuple<Text, Text, Text>> validations;
    auto validated = [&](const Text& sn, const Text& id, const Text& reason) {
        validations.emplace_back(sn, id, reason);
    };
    bridge.Validate(Text("tok"), validated);
    EXPECT_EQ(helper->validateToken, "tok");
    helper->validateSuccess(Text("S1"), Text("U1"));
    // A missing token is passed on as null and is not turned into an empty text.
    bridge.Validate(std::nullopt, validated);
    EXPECT_FALSE(helper->validateToken);
    helper->validateFailure(Text("expired"));
    // The reason tells the outcomes apart: it is null on success, while a failure has empty texts,
    // not null ones, in place of the serial and the id.
    EXPECT_EQ(validations,
              (std::vector<std::tuple<Text, Text, Text>>{{"S1", "U1", std::nullopt}, {"", "", "expired"}}));

    struct Paid {
        Text id;
        std::int64_t time;
        Text url;
        Text reason;
    };
    std::vector<Paid> paid;
    auto data = std::make_shared<Payment::PaymentData>();
    auto collect = [&](const Text& id, std::int64_t time, const Text& url, const Text& reason) {
        paid.push_back({id, time, url, reason});
    };
    bridge.Pay(data, Text("tok"), collect);
    // Compares the pointers, so the bridge has to hand over the very same object and not an equal
    // copy.
    EXPECT_EQ(helper->payData, data);
    EXPECT_EQ(helper->payToken, "tok");
    helper->paySuccess(Text("P1"), 1717, Text("https://pay/1"));
    bridge.Pay(data, std::nullopt, collect);
    helper->payFailure(Text("declined"));
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0].id, "P1");
    EXPECT_EQ(paid[0].time, 1717);
    EXPECT_EQ(paid[0].url, "https://pay/1");
    EXPECT_FALSE(paid[0].reason);
    // A failed payment follows the same pattern as a failed validation: empty texts and time 0,
    // with the helper's text as the reason.
    EXPECT_EQ(paid[1].id, "");
    EXPECT_EQ(paid[1].time, 0);
    EXPECT_EQ(paid[1].url, "");
    EXPECT_EQ(paid[1].reason, "declined");
}

TEST_F(MobileBridgeTest, OpenPaymentUrlCallsTheCallbackBeforeTheHelper) {
    Strings failures;
    auto failed = [&](const Text& message) { failures.push_back(ValueOr(message)); };
    // The callback writes into the fake's own list, so the comparison below shows that it ran
    // before the helper was called.
    bridge.OpenPaymentURL(
        Text("https://pay/1"), Text("P1"), [&] { helper->calls.push_back("callback"); }, failed);
    // With neither callback given, the helper is still called.
    bridge.OpenPaymentURL(Text("https://pay/2"), Text("P2"), nullptr, nullptr);
    EXPECT_EQ(helper->calls,
              (Strings{"callback", "OpenPaymentURL https://pay/1 P1", "OpenPaymentURL https://pay/2 P2"}));
    EXPECT_TRUE(failures.empty());

    helper->openFailure = "No activity to open the page";
    bridge.OpenPaymentURL(Text("https://pay/3"), Text("P3"), nullptr, failed);
    // The helper fails here too, but there is nobody to tell. The call must not throw, and the
    // list below still has only the entry from the third page.
    EXPECT_NO_THROW(bridge.OpenPaymentURL(Text("https://pay/4"), Text("P4"), nullptr, nullptr));
    EXPECT_EQ(failures, Strings{"No activity to open the page"});
}

TEST_F(MobileBridgeTest, AnAbsentCallbackIsSkipped) {
    // The bridge accepts a null callback and still gives the helper actions that can be called, so
    // a later answer is dropped without an exception.
    bridge.Login(nullptr);
    EXPECT_NO_THROW(helper->loginSuccess(Text("tok"), false));
    bridge.Validate(Text("t"), nullptr);
    EXPECT_NO_THROW(helper->validateFailure(Text("m")));
}

TEST(IOSDeepLinkHelperTest, ThroughTheMobileBridgeEverythingIsUnsupportedButLogout) {
    // Created before the helper because the helper's constructor already logs: it goes through
    // InitSDK, whose warning is checked next.
    Engine::TestDriver driver;
    auto helper = std::make_shared<iOS::iOSDeepLinkHelper>(ParameterConfig{});
    EXPECT_EQ(driver.LogTexts(LogLevel::Warning), Strings{"iOSDeepLinkHelper.InitSDK called on non-iOS platform"});
    // Drops the constructor's warning, so the list at the end starts with Login.
    driver.ClearLogs();
    MobileBridge bridge(helper);

    std::shared_ptr<const LoginResult> login;
    bridge.Login([&](auto result) { login = result; });  // answered before Login returns
    ASSERT_TRUE(login);
    EXPECT_EQ(Engine::ExceptionMessage(login->Exception()), "Not supported on this platform");

    std::shared_ptr<const LogoutResult> logout;
    bridge.Logout([&](auto result) { logout = result; });
    ASSERT_TRUE(logout);
    // Logout is the exception among the operations: it warns like the others but reports success.
    EXPECT_FALSE(logout->Exception());

    // The initial "x" differs from the empty text a failure delivers, so the check also fails if
    // the callback never runs.
    std::pair<Text, Text> validated{"x", "x"};
    bridge.Validate(Text("t"), [&](const Text& sn, const Text& id, const Text&) { validated = {sn, id}; });
    EXPECT_EQ(validated, (std::pair<Text, Text>{"", ""}));

    Text paymentId = "x";
    bridge.Pay(std::make_shared<Payment::PaymentData>(), Text("t"),
               [&](const Text& id, std::int64_t, const Text&, const Text&) { paymentId = id; });
    EXPECT_EQ(paymentId, "");

    int opened = 0;
    bridge.OpenPaymentURL(
        Text("u"), Text("p"), [&] { ++opened; }, nullptr);
    // The callback runs although the page cannot be opened here, because the bridge calls it
    // before it turns to the helper.
    EXPECT_EQ(opened, 1);
    // The events and InitSDK are called on the helper itself, not through the bridge.
    helper->CompletedRegistrationEvent();
    helper->LoginEvent();
    helper->StepCompletionEvent("s", "n", true);
    helper->TutorialCompletionEvent("t", "n");
    helper->LevelAchievedEvent(3, 100);
    int initialised = 0;
    helper->InitSDK(ParameterConfig{}, [&] { ++initialised; });
    // InitSDK warns but still runs its action, so code waiting for initialisation goes on.
    EXPECT_EQ(initialised, 1);

    // One warning per operation, in the order of the calls above. InitSDK comes last because it
    // was called again at the end.
    EXPECT_EQ(driver.LogTexts(LogLevel::Warning),
              (Strings{
                  "iOSDeepLinkHelper.Login called on non-iOS platform",
                  "iOSDeepLinkHelper.Logout called on non-iOS platform",
                  "iOSDeepLinkHelper.Validate called on non-iOS platform",
                  "iOSDeepLinkHelper.Pay called on non-iOS platform",
                  "iOSDeepLinkHelper.OpenPaymentURL called on non-iOS platform",
                  "iOSDeepLinkHelper.CompletedRegistrationEvent called on non-iOS platform",
                  "iOSDeepLinkHelper.LoginEvent called on non-iOS platform",
                  "iOSDeepLinkHelper.StepCompletionEvent called on non-iOS platform",
                  "iOSDeepLinkHelper.TutorialCompletionEvent called on non-iOS platform",
                  "iOSDeepLinkHelper.LevelAchievedEvent called on non-iOS platform",
                  "iOSDeepLinkHelper.InitSDK called on non-iOS platform",
              }));
}

}  // namespace
