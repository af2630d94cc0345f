/*
 * Runs QavoManager against an SDK whose platform helper comes from a factory the fixture controls:
 * it hands out one shared FakeDeepLinkHelper, or rethrows a stored exception to simulate a broken
 * platform. The failing login, logout, purchase and validation calls must log an error and answer
 * their callback before returning, whereas a successful login is answered in a later frame, after
 * driver.Step(). Log lines accumulate in the driver, so tests with several phases clear them in
 * between. An SDK root that has already come up stays up when a failure is set afterwards, so
 * failing phases come first or destroy that root.
 */
#include "testing/support/FakeDeepLinkHelper.h"

#include "app/QavoManager.h"

#include "sdk/QavoSDK.h"
#include "sdk/payment/PaymentData.h"

#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Engine::LogEntry;
using Engine::LogLevel;
using Qavo::Sdk::Veyl::QavoSDK;
using TestSupport::FakeDeepLinkHelper;
namespace Payment = Qavo::Sdk::Veyl::Payment;

class QavoManagerTest : public ::testing::Test {
protected:
    // The factory captures this, so it must not outlive the fixture; the destructor clears it for
    // that reason.
    QavoManagerTest() {
        QavoSDK::SetPlatformHelperFactory(
            [this](const auto&) -> std::shared_ptr<Qavo::Sdk::Veyl::Mobile::IDeepLinkHelper> {
                // Looked up on each factory call rather than at installation, so a test can break
                // or repair the SDK midway by changing failure.
                if (failure) {
                    std::rethrow_exception(failure);
                }
                return helper;
            });
        driver.Resources().AddText(
            "qavo_conf", R"({"merchantId":"m","serviceId":"s","environment":"sandbox","languageCode":"en-US"})");
    }
    // This body runs before the members are destroyed, so while driver tears down the runtime the
    // factory no longer points at this fixture.
    ~QavoManagerTest() override { QavoSDK::SetPlatformHelperFactory(nullptr); }

    // Every SDK accessor now fails with this very exception object.
    void BreakSdk(const char* message) { failure = std::make_exception_ptr(std::runtime_error(message)); }

    std::shared_ptr<FakeDeepLinkHelper> helper = std::make_shared<FakeDeepLinkHelper>();
    std::exception_ptr failure;
    // Declared last and so destroyed first, while helper and failure still exist.
    Engine::TestDriver driver;
};

TEST_F(QavoManagerTest, TheSingletonLivesOnItsOwnObjectAndIsRebuiltAfterItIsDestroyed) {
    auto first = QavoManager::Instance();
    EXPECT_EQ(QavoManager::Instance(), first);
    EXPECT_EQ(first->GetGameObject()->Name(), "QavoManager");
    EXPECT_TRUE(first->GetGameObject()->SurvivesSceneLoad());

    // A second manager on another object must give way to the first. Its removal shows only after
    // a Step, because destruction waits for the end of the frame.
    auto duplicateObject = Engine::GameObject::Create("Scene");
    duplicateObject->AddComponent<QavoManager>();
    driver.Step();
    EXPECT_FALSE(duplicateObject) << "a duplicate removes its own object";
    EXPECT_EQ(QavoManager::Instance(), first);

    Engine::GameObject::Destroy(first->GetGameObject());
    driver.Step();
    auto second = QavoManager::Instance();
    EXPECT_TRUE(second);
    // The handle to the destroyed manager must not compare equal to the rebuilt one, so code
    // holding an old handle can't mistake one for the other.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetGameObject()->Name(), "QavoManager");
}

TEST_F(QavoManagerTest, InitializeSdkRunsTheCallbackWhetherItSucceedsOrFails) {
    int called = 0;
    BreakSdk("platform down");
    // The log size is checked inside the callback to pin the order: both error lines are written
    // before the callback runs. The count checked right after the call, with no Step between,
    // shows that it runs synchronously.
    QavoManager::Instance()->InitializeSDK([&] {
        ++called;
        EXPECT_EQ(driver.LogEntries().size(), 2u) << "after both error lines";
    });
    EXPECT_EQ(called, 1);
    const auto entries = driver.LogEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (LogEntry{LogLevel::Error, "Qavo SDK 初始化失败: platform down"}));
    EXPECT_EQ(entries[1].level, LogLevel::Error);
    // rfind with position 0 can match only at the start, so this is a prefix test; the stack text
    // that follows is left open.
    EXPECT_EQ(entries[1].text.rfind("错误堆栈: ", 0), 0u);

    driver.ClearLogs();
    QavoManager::Instance()->InitializeSDK({});
    EXPECT_EQ(driver.LogEntries().size(), 2u) << "with no callback it only logs";

    // A failed initialisation must not stick: once the factory works again the same manager
    // succeeds. The count reaches 2 from the first call and this one, as the call without a
    // callback adds nothing.
    failure = nullptr;
    driver.ClearLogs();
    QavoManager::Instance()->InitializeSDK([&] { ++called; });
    EXPECT_EQ(called, 2);
    EXPECT_TRUE(driver.LogEntries().empty());
}

// A callback that throws is the callback's own failure: logged as such, never taken for the
// SDK's initialisation failure, and not run a second time.
TEST_F(QavoManagerTest, AThrowingInitCallbackRunsOnceAndIsLoggedAsItsOwnFailure) {
    for (const bool sdkBroken : {true, false}) {  // a working root would stay for the broken case
        SCOPED_TRACE(sdkBroken ? "initialisation failed" : "initialisation succeeded");
        failure = nullptr;
        if (sdkBroken) {
            BreakSdk("platform down");
        }
        driver.ClearLogs();
        int called = 0;
        // The exception must also stay inside InitializeSDK; if it escaped, the test would fail
        // here before reaching the count.
        QavoManager::Instance()->InitializeSDK([&] {
            ++called;
            throw std::runtime_error("portal gone");
        });
        EXPECT_EQ(called, 1);
        auto errors = driver.LogTexts(LogLevel::Error);
        // Three errors are the two initialisation lines plus the callback's own; after a
        // successful initialisation only the callback's line remains.
        ASSERT_EQ(errors.size(), sdkBroken ? 3u : 1u);
        EXPECT_EQ(errors.back(), "Qavo SDK 初始化回调执行失败: portal gone");
        if (sdkBroken) {
            EXPECT_EQ(errors[0], "Qavo SDK 初始化失败: platform down");
        }
    }
}

// The trace line names the SDK's functions as the source does, where the failure was raised.
TEST_F(QavoManagerTest, TheStackTraceLineNamesDemangledFunctions) {
    // Replaces the fixture's configuration under the same name. BreakSdk is not called, so the
    // failure arises inside the SDK while it handles this text, and the trace can name SDK
    // functions.
    driver.Resources().AddText("qavo_conf",
                               R"({"merchantId":"m","serviceId":"s","environment":"Production","languageCode":""})");
    QavoManager::Instance()->InitializeSDK({});
    const auto entries = driver.LogEntries();
    // One entry more than when the factory fails, which puts the trace at index 2.
    ASSERT_EQ(entries.size(), 3u) << ::testing::PrintToString(entries);
    const std::string& trace = entries[2].text;
    EXPECT_EQ(trace.rfind("错误堆栈:   at Qavo::Sdk::Veyl::", 0), 0u) << trace;
    // The leading newline requires Initialize to appear on a later line than the first, as a
    // caller of the function where the failure was raised.
    EXPECT_NE(trace.find("\n  at Qavo::Sdk::Veyl::QavoSDK::Initialize("), std::string::npos) << trace;
    // _ZN begins a mangled C++ name with a namespace or class scope, so finding it would mean a
    // symbol was printed raw.
    EXPECT_EQ(trace.find("_ZN"), std::string::npos) << trace;
}

TEST_F(QavoManagerTest, AFailedCallAnswersWithAFailedRecordCarryingTheSameException) {
    BreakSdk("no SDK");
    std::shared_ptr<const Qavo::Sdk::Veyl::Auth::LoginResult> login;
    QavoManager::Instance()->Login([&](auto result) { login = result; });
    ASSERT_TRUE(login) << "answered before Login returns";
    // Comparing exception_ptr values checks for the same exception object, not merely an equal
    // message, so callers can rethrow the original.
    EXPECT_EQ(login->Exception(), failure);

    std::shared_ptr<const Qavo::Sdk::Veyl::Auth::LogoutResult> logout;
    QavoManager::Instance()->Logout([&](auto result) { logout = result; });
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->Exception(), failure);
    EXPECT_EQ(driver.LogEntries(), (std::vector<LogEntry>{{LogLevel::Error, "Qavo 登录失败: no SDK"},
                                                          {LogLevel::Error, "Qavo 登出失败: no SDK"}}));
}

TEST_F(QavoManagerTest, AFailedPurchaseAnswersWithTheRequestAndTheEmptyPaymentMessage) {
    BreakSdk("whatever went wrong");
    auto data = std::make_shared<Payment::PaymentData>(std::string("order-1"), "", "", nullptr, "USD");
    std::shared_ptr<const Payment::PurchaseResult> result;
    QavoManager::Instance()->Purchase(data, [&](auto r) { result = r; });
    ASSERT_TRUE(result && result->Exception());
    // The record carries this fixed message whatever was thrown; the original text is found only
    // in the log line checked below.
    EXPECT_EQ(Engine::ExceptionMessage(result->Exception()), "PaymentId or TransactionUrl is empty");
    // Pointer equality: the caller gets back the very request it passed in, not a copy.
    EXPECT_EQ(result->Data(), data);
    EXPECT_EQ(driver.LogTexts(LogLevel::Error), (std::vector<std::string>{"Qavo 购买失败: whatever went wrong"}));
}

TEST_F(QavoManagerTest, AFailedValidationAnswersEvenWhenTheMessageIsEmpty) {
    for (const char* message : {"offline", ""}) {
        SCOPED_TRACE(message);
        BreakSdk(message);
        std::shared_ptr<const Qavo::Sdk::Veyl::Auth::ValidateResult> result;
        QavoManager::Instance()->Validate([&](auto r) { result = r; });
        ASSERT_TRUE(result && result->Exception());
        EXPECT_EQ(Engine::ExceptionMessage(result->Exception()), message);
        // A failure still comes with a synthetic response, so callers that read only the response
        // see status 500. For "offline" its body is {"code":-99,"message":"offline"}.
        ASSERT_TRUE(result->Response());
        EXPECT_EQ(result->Response()->StatusCode(), 500);
        EXPECT_EQ(result->Response()->Data(), "{\"code\":-99,\"message\":\"" + std::string(message) + "\"}");
    }
}

TEST_F(QavoManagerTest, AnalyticsRecordsLogOneLineEach) {
    QavoManager::Instance()->LoginRecord();
    QavoManager::Instance()->Registration();
    QavoManager::Instance()->StepCompletion("1", "start", true);
    QavoManager::Instance()->TutorialCompletion("t", "intro");
    QavoManager::Instance()->LevelAchieved(3, 900);
    EXPECT_EQ(driver.LogTexts(LogLevel::Info),
              (std::vector<std::string>{"Qavo 用户登入记录成功", "Qavo 用户注册记录成功", "Qavo 追踪记录成功",
                                        "Qavo 教学进程追踪记录成功", "Qavo 玩家等级达成记录成功"}));
    // Shows that each record reached the platform helper once, with its arguments intact and in
    // call order, and was not merely logged.
    EXPECT_EQ(helper->calls,
              (std::vector<std::string>{"LoginEvent", "CompletedRegistrationEvent", "StepCompletionEvent(1,start,true)",
                                        "TutorialCompletionEvent(t,intro)", "LevelAchievedEvent(3,900)"}));

    // A fresh runtime: the SDK cannot initialise, so each record only logs its failure.
    driver.ClearLogs();
    BreakSdk("no SDK");
    // Instance() still answers although the factory now fails, because the root from the earlier
    // records is alive. Destroying it and stepping a frame forces the next record to build a new
    // root, which hits the failure.
    Engine::GameObject::Destroy(QavoSDK::Instance()->GetGameObject());
    driver.Step();
    QavoManager::Instance()->LoginRecord();
    // Compares the whole log, so a success line written beside the error would fail the test too.
    EXPECT_EQ(driver.LogEntries(), (std::vector<LogEntry>{{LogLevel::Error, "Qavo 用户登入记录失败: no SDK"}}));
}

TEST_F(QavoManagerTest, SuccessfulCallsAreAnsweredLaterByTheSdkClients) {
    std::shared_ptr<const Qavo::Sdk::Veyl::Auth::LoginResult> login;
    QavoManager::Instance()->Login([&](auto result) { login = result; });
    // Success is not reported from inside the call, unlike the failures above; one Step is enough
    // to deliver it.
    EXPECT_FALSE(login);
    driver.Step();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->Token(), "token-1");
    EXPECT_TRUE(driver.LogEntries().empty());
}

}  // namespace
