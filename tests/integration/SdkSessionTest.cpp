/*
 * Takes one user from login to logout through the facade and, at each stage, compares what the
 * callback got with what the sandbox platform recorded and what was logged. The stages build on
 * each other: the token from login, the user read from the platform's status and the payment
 * created by the purchase are all used again further down, so their order can't be changed freely.
 * A second test removes the Android activity, expects calls to fail at once, and then checks that
 * a later call recovers.
 */
#include "tests/integration/IntegrationFixture.h"

#include "sdk/AuthClient.h"
#include "sdk/QavoSDK.h"
#include "sdk/auth/LoginResult.h"
#include "sdk/auth/LogoutResult.h"
#include "sdk/auth/ValidateResult.h"
#include "sdk/payment/PurchaseResult.h"

#include "engine/Exception.h"
#include "platform-sdk/PlatformSdkStandInClasses.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace Qavo::Sdk::Veyl::Integration {
namespace {

using Engine::LogLevel;
namespace StandIn = TestSupport::SdkStandIn;

std::string MessageOf(const std::exception_ptr& error) {
    return error ? Engine::ExceptionMessage(error) : "<none>";
}

class SdkSessionTest : public IntegrationFixture {
protected:
    // What the platform says about a token, asked directly as another client would.
    Sandbox::Json ValidateAtPlatform(const std::string& token) {
        httplib::Client client("127.0.0.1", server.Port());
        const Sandbox::Json body{{"merchantId", MERCHANT_ID}, {"serviceId", SERVICE_ID}, {"token", token}};
        const auto answer = client.Post("/api/auth/validate", body.dump(), "application/json");
        // Empty only when no HTTP response came back; a refusal by the platform still has a body,
        // and the caller inspects it.
        if (!answer) {
            ADD_FAILURE() << "no answer from the sandbox";
            return nullptr;
        }
        return Sandbox::Json::parse(answer->body);
    }

    // Sees only the lines logged since the last ClearLogs, so it has to run before each clearing
    // to cover the whole session.
    void ExpectNoLogLineContains(const std::string& secret) {
        for (const auto& entry : driver.LogEntries()) {
            EXPECT_EQ(entry.text.find(secret), std::string::npos) << entry.text;
        }
    }
};

TEST_F(SdkSessionTest, AWholeSessionFromLoginToLogout) {
    // Set before initialising because the language code is handed over when the platform SDK is
    // constructed; it comes back as zh-TW there and again in the payment.
    driver.SetSystemLanguage(Engine::SystemLanguage::ChineseTraditional);
    InitializeSdk();
    EXPECT_EQ(CallsStartingWith("QavoSDK("),
              Strings{"QavoSDK(activity=android.app.Activity,merchantId=sandbox-merchant,serviceId=sandbox-service,"
                      "environment=sandbox,languageCode=zh-TW,hideLogo=false)"});
    const auto manager = QavoManager::Instance();

    // Login: answered on a later frame, on the main thread, with the platform's token.
    Answers<Auth::LoginResult> login;
    manager->Login(login.Callback());
    EXPECT_EQ(login.Count(), 0u) << "answers never come before the call returns";
    ASSERT_TRUE(StepUntilAnswered([&] { return login.Count() > 0; }));
    // Kept as a copy because logout empties the SDK's own, and the checks after it still need the
    // value.
    const Text token = login.Last()->Token();
    ASSERT_FALSE(login.Last()->Exception()) << MessageOf(login.Last()->Exception());
    ASSERT_FALSE(IsEmpty(token));
    EXPECT_EQ(login.Threads(), std::vector{mainThread});
    EXPECT_EQ(QavoSDK::AuthClient()->Info().Token(), token);
    EXPECT_EQ(ValidateAtPlatform(*token)["code"], 0) << "the platform knows the token";

    // Validate: the platform's serial and id of the signed-in user.
    Answers<Auth::ValidateResult> validate;
    manager->Validate(validate.Callback());
    ASSERT_TRUE(StepUntilAnswered([&] { return validate.Count() > 0; }));
    const auto user = server.Status()["users"].at(0);
    const auto validated = validate.Last();
    ASSERT_FALSE(validated->Exception()) << MessageOf(validated->Exception());
    EXPECT_EQ(validated->UserSn(), user["userSn"].get<std::string>());
    EXPECT_EQ(validated->UserId(), user["uuid"].get<std::string>());
    EXPECT_EQ(validate.Threads(), std::vector{mainThread});

    // Analytics: logged as handed over, recorded by the platform under the signed-in user.
    ExpectNoLogLineContains(*token);
    driver.ClearLogs();
    manager->Registration();
    // Waiting after each call fixes the order in which the two events reach the platform, which
    // the checks of events[0] and events[1] rely on.
    ASSERT_TRUE(StandIn::AwaitAnswers());
    manager->LoginRecord();
    ASSERT_TRUE(StandIn::AwaitAnswers());
    EXPECT_EQ(driver.LogTexts(LogLevel::Info), (Strings{"Qavo 用户注册记录成功", "Qavo 用户登入记录成功"}));
    const auto events = server.Status()["events"];
    ASSERT_EQ(events.size(), 2u) << events.dump();
    EXPECT_EQ(events[0]["event"], "completedRegistration");
    EXPECT_EQ(events[1]["event"], "login");
    for (const auto& event : events) {
        EXPECT_EQ(event["userSn"], user["userSn"]);
    }

    // Purchase: the page opens at once; the answer waits for the user to come back.
    const auto order = Order();
    Answers<Payment::PurchaseResult> purchase;
    manager->Purchase(order, purchase.Callback());
    ASSERT_TRUE(StepUntilAnswered([] { return !StandIn::OpenedPaymentPages().empty(); }));
    // A snapshot from before the payment is settled. Its id, order time and user stay usable
    // below, but the payment status has to be read afresh.
    const auto payment = server.Status()["payments"].at(0);
    const std::string paymentId = payment["paymentId"].get<std::string>();
    const std::string pageUrl = server.BaseUrl() + "/pay/" + paymentId;
    // If the platform gave the id p1, the page would be the server's base URL followed by /pay/p1,
    // opened once and with the same id beside it.
    EXPECT_EQ(StandIn::OpenedPaymentPages(), Strings{"url=" + pageUrl + ",paymentId=" + paymentId});
    EXPECT_EQ(payment["orderId"], "order-42");
    EXPECT_EQ(payment["currency"], "TWD");
    EXPECT_EQ(payment["languageCode"], "zh-TW");
    EXPECT_EQ(payment["userSn"], user["userSn"]);
    EXPECT_EQ(payment["item"]["itemName"], "寶石包");

    // Settles the payment at the platform only; nothing tells the app about it.
    ConfirmPayment(paymentId);
    EXPECT_EQ(server.Status()["payments"][0]["paymentStatus"], 1);
    // Frames alone must not deliver the answer, even though the payment is already settled.
    driver.StepFrames(60);
    EXPECT_EQ(purchase.Count(), 0u) << "not before the app was paused and resumed";

    driver.PauseAndResume();
    // Checked without stepping another frame: the resume itself has to deliver the answer.
    ASSERT_EQ(purchase.Count(), 1u);
    const auto purchased = purchase.Last();
    ASSERT_FALSE(purchased->Exception()) << MessageOf(purchased->Exception());
    EXPECT_EQ(purchased->Data(), order) << "the very request passed in";
    ASSERT_TRUE(purchased->Info());
    EXPECT_EQ(purchased->Info()->PaymentId(), paymentId);
    EXPECT_EQ(purchased->Info()->TransactionUrl(), pageUrl);
    EXPECT_EQ(purchased->Info()->OrderTime(), payment["orderTime"].get<std::int64_t>());
    EXPECT_EQ(purchase.Threads(), std::vector{mainThread});
    // A second resume would repeat the answer if the finished purchase were still pending.
    driver.PauseAndResume();
    EXPECT_EQ(purchase.Count(), 1u) << "delivered once";

    // Logout: the token is gone here and at the platform; validation asks the platform again.
    Answers<Auth::LogoutResult> logout;
    manager->Logout(logout.Callback());
    ASSERT_TRUE(StepUntilAnswered([&] { return logout.Count() > 0; }));
    EXPECT_FALSE(logout.Last()->Exception()) << MessageOf(logout.Last()->Exception());
    EXPECT_EQ(logout.Threads(), std::vector{mainThread});
    const auto& info = QavoSDK::AuthClient()->Info();
    EXPECT_EQ(info.Token(), std::nullopt);
    EXPECT_EQ(info.UserSn(), std::nullopt);
    EXPECT_EQ(info.UserId(), std::nullopt);
    // Shows that the platform itself revoked the token, beyond the SDK having dropped its copy.
    EXPECT_EQ(ValidateAtPlatform(*token)["message"], "Invalid token");

    Answers<Auth::ValidateResult> again;
    manager->Validate(again.Callback());
    ASSERT_TRUE(StepUntilAnswered([&] { return again.Count() > 0; }));
    EXPECT_EQ(MessageOf(again.Last()->Exception()), "UserSn or UserId is empty");
    // The second entry proves that validation without a token still reaches the platform SDK,
    // passing null, instead of being answered from local state.
    EXPECT_EQ(CallsStartingWith("validate("), (Strings{"validate(token=" + *token + ")", "validate(token=null)"}));

    // Covers everything logged since the clearing before the analytics calls, the purchase and
    // logout included.
    ExpectNoLogLineContains(*token);
    // The failed validation just above is part of this stretch, so it must reach its callback
    // without a warning or an error being logged.
    EXPECT_EQ(driver.LogTexts(LogLevel::Warning), Strings{});
    EXPECT_EQ(driver.LogTexts(LogLevel::Error), Strings{});
}

TEST_F(SdkSessionTest, WithoutAnActivityEveryCallIsAnsweredAsFailedUntilOneAppears) {
    const std::string noActivity = "engine.Player.currentActivity is null: there is no activity";
    // Has to come before initialising, which already tries to build the root and needs the
    // activity for it.
    StandIn::SetNoActivity();
    InitializeSdk();
    const auto initErrors = driver.LogTexts(LogLevel::Error);
    // Exactly two error lines are expected, though only the first one's text is pinned down.
    ASSERT_EQ(initErrors.size(), 2u);
    EXPECT_EQ(initErrors[0], "Qavo SDK 初始化失败: " + noActivity);
    EXPECT_EQ(CallsStartingWith("QavoSDK("), Strings{}) << "the platform SDK was never reached";

    // Each accessor tries to build the root again and fails the same way; the answers come at once.
    driver.ClearLogs();
    const auto manager = QavoManager::Instance();
    Answers<Auth::LoginResult> login;
    manager->Login(login.Callback());
    // No frame is stepped between the call and this check, so the failure is answered inside the
    // call, unlike a login that reaches the platform.
    ASSERT_EQ(login.Count(), 1u);
    EXPECT_EQ(MessageOf(login.Last()->Exception()), noActivity);

    const auto order = Order();
    Answers<Payment::PurchaseResult> purchase;
    manager->Purchase(order, purchase.Callback());
    ASSERT_EQ(purchase.Count(), 1u);
    // The purchase callback gets the general payment message while the real cause appears only in
    // the log; the login callback above gets the cause itself.
    EXPECT_EQ(MessageOf(purchase.Last()->Exception()), "PaymentId or TransactionUrl is empty");
    EXPECT_EQ(purchase.Last()->Data(), order);
    EXPECT_EQ(driver.LogTexts(LogLevel::Error),
              (Strings{"Qavo 登录失败: " + noActivity, "Qavo 购买失败: " + noActivity}));

    // Once the activity exists, the next call builds the root and reaches the platform.
    StandIn::ResetStandIn();
    StandIns::PlatformSdk::StandInClass::CallStatic(StandIns::PlatformSdk::StandInClass::Method::Reset);
    EXPECT_FALSE(IsEmpty(Login()));
    // InitializeSdk isn't called again: the login builds the root by itself, and the platform SDK
    // is constructed just once for it.
    EXPECT_EQ(CallsStartingWith("QavoSDK(").size(), 1u);
}

}  // namespace
}  // namespace Qavo::Sdk::Veyl::Integration
