#include "engine/Behaviour.h"
#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "testing/engine/TestDriver.h"
#include "engine/web/WebRequestSystem.h"
#include "sdk/dataanalyst/DataAnalystManager.h"
#include "sdk/dataanalyst/GameTrackingData.h"
#include "tests/device/engine/web/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Qavo::Sdk::Veyl;
using DataAnalyst::DataAnalystConfig;
using DataAnalyst::DataAnalystManager;
using DataAnalyst::GameTrackingData;
using Engine::GameObject;
using Engine::LogLevel;
using Strings = std::vector<std::string>;

// Records the analytics events it is handed; the other operations are not the manager's.
class RecordingHelper final : public Mobile::IDeepLinkHelper {
public:
    Strings events;

    void InitSDK(const ParameterConfig&, Action) override { events.push_back("InitSDK"); }
    void Login(LoginSuccessAction, FailureAction) override { events.push_back("Login"); }
    void Logout(Action, FailureAction) override { events.push_back("Logout"); }
    void Validate(const Text&, ValidateSuccessAction, FailureAction) override { events.push_back("Validate"); }
    void Pay(std::shared_ptr<Payment::PaymentData>, const Text&, PaySuccessAction, FailureAction) override {
        events.push_back("Pay");
    }
    void OpenPaymentURL(const Text&, const Text&, FailureAction) override { events.push_back("OpenPaymentURL"); }
    void CompletedRegistrationEvent() override { events.push_back("CompletedRegistrationEvent"); }
    void LoginEvent() override { events.push_back("LoginEvent"); }
    void StepCompletionEvent(const Text& stepId, const Text& stepName, bool isSuccess) override {
        events.push_back("StepCompletionEvent " + ValueOr(stepId, "<null>") + " " + ValueOr(stepName, "<null>") + " " +
                         (isSuccess ? "true" : "false"));
    }
    void TutorialCompletionEvent(const Text& tutorialId, const Text& tutorialName) override {
        events.push_back("TutorialCompletionEvent " + ValueOr(tutorialId, "<null>") + " " +
                         ValueOr(tutorialName, "<null>"));
    }
    void LevelAchievedEvent(int level, int score) override {
        events.push_back("LevelAchievedEvent " + std::to_string(level) + " " + std::to_string(score));
    }
};

class Host : public Engine::Behaviour {};

std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class DataAnalytics : public ::testing::Test {
protected:
    Engine::TestDriver driver;
    std::shared_ptr<RecordingHelper> helper = std::make_shared<RecordingHelper>();
};

TEST_F(DataAnalytics, EventOperationsForwardToTheHelperAtOnce) {
    DataAnalystManager manager(helper);
    manager.Registration();
    manager.Login();
    manager.StepCompletion("s-1", "开始", true);
    manager.StepCompletion(std::nullopt, "", false);
    manager.TutorialCompletion("t-2", "Basics");
    manager.LevelAchieved(12, -3);
    EXPECT_EQ(helper->events, (Strings{"CompletedRegistrationEvent", "LoginEvent", "StepCompletionEvent s-1 开始 true",
                                       "StepCompletionEvent <null>  false", "TutorialCompletionEvent t-2 Basics",
                                       "LevelAchievedEvent 12 -3"}));
    EXPECT_TRUE(driver.LogEntries().empty());
}

TEST_F(DataAnalytics, HelperManagerReportsAndroidWithNoConfigAndSwitchesOn) {
    DataAnalystManager manager(helper);
    EXPECT_EQ(manager.Platform(), "Android");
    EXPECT_FALSE(manager.Config());
    EXPECT_TRUE(manager.IsSingularOn());
    EXPECT_TRUE(manager.IsMatomoOn());
    EXPECT_TRUE(manager.IsCustomEventRecordOn());
    EXPECT_FALSE(manager.IsGameStarted());
    manager.GameStart();
    EXPECT_TRUE(manager.IsGameStarted());
}

TEST_F(DataAnalytics, SceneObjectManagerCarriesTheAppIdentityAndHasNoHelper) {
    driver.GetRuntime().Platform().applicationIdentifier = "com.example.game";
    driver.GetRuntime().Platform().applicationVersion = "2.3.4";
    auto go = GameObject::Create("Analytics");
    go->AddComponent<Host>();
    DataAnalystManager manager("svc-1", go);
    ASSERT_TRUE(manager.Config());
    EXPECT_EQ(Engine::Json::Write(*manager.Config()),
              "{\"DevKey\":null,\"AppsflyerId\":null,\"AdvertisingId\":null,\"AppId\":\"com.example.game\","
              "\"AppVersionName\":\"2.3.4\"}");
    EXPECT_EQ(manager.ServiceId(), "svc-1");
    EXPECT_FALSE(manager.Platform());
    EXPECT_TRUE(manager.IsCustomEventRecordOn());
    // Without a helper an event is a clear failure, which the facade's guard logs.
    EXPECT_THROW(manager.Registration(), Engine::InvalidOperationException);
    EXPECT_THROW(DataAnalystManager("svc-1", Engine::Handle<GameObject>()), Engine::ArgumentException);
}

TEST_F(DataAnalytics, SwitchesLogTheirNewState) {
    DataAnalystManager manager(helper);
    manager.SetSingularOn(false);
    manager.SetMatomoOn(true);
    manager.SetCustomEventRecordOn(false);
    manager.SetSingularOn(true);
    EXPECT_EQ(driver.LogTexts(LogLevel::Info), (Strings{"setSingularOn : False", "setMatomoOn : True",
                                                        "setCustomEventRecordOn : False", "setSingularOn : True"}));
    EXPECT_TRUE(manager.IsSingularOn());
    EXPECT_FALSE(manager.IsCustomEventRecordOn());
}

TEST_F(DataAnalytics, EventRecordDomainAlwaysGetsASlashAppended) {
    DataAnalystManager manager(helper);
    manager.SetEventRecordDomainURL("https://events.example.test/");
    EXPECT_EQ(manager.EventRecordDomainURL(), "https://events.example.test//");
    manager.SetEventRecordDomainURL("https://b.example.test");
    EXPECT_EQ(manager.EventRecordDomainURL(), "https://b.example.test/");
    EXPECT_EQ(driver.LogTexts(LogLevel::Info),
              (Strings{"Before SetBackUpEventRecordDomainURL : ",
                       "After SetBackUpEventRecordDomainURL : https://events.example.test//",
                       "Before SetBackUpEventRecordDomainURL : https://events.example.test//",
                       "After SetBackUpEventRecordDomainURL : https://b.example.test/"}));
}

TEST(GameTrackingDataJson, MembersInOrderWithAbsentAsNull) {
    EXPECT_EQ(Engine::Json::Write(GameTrackingData("Android", "svc", std::nullopt, "")),
              "{\"platform\":\"Android\",\"serviceId\":\"svc\",\"channel\":null,\"usersn\":\"\"}");
    EXPECT_EQ(Engine::Json::Write(GameTrackingData()),
              "{\"platform\":null,\"serviceId\":null,\"channel\":null,\"usersn\":null}");
}

class EventRecords : public ::testing::Test {
protected:
    EventRecords() : go(GameObject::Create("Analytics")) {
        go->AddComponent<Host>();
        driver.GetRuntime().Platform().applicationIdentifier = "com.example.game";
        driver.GetRuntime().Platform().applicationVersion = "2.3.4";
    }

    bool StepUntil(const std::function<bool()>& done) { return QavoTest::StepUntilWallClock(driver, done); }

    static void ExpectRecord(const std::string& bodyText, const std::string& eventName, const std::string& eventValue,
                             const std::string& eventData, const std::string& metaData, std::int64_t before,
                             std::int64_t after) {
        const auto body = Engine::Json::ParseObject(bodyText);
        Strings members;
        for (const auto& item : body.items()) {
            members.push_back(item.key());
        }
        EXPECT_EQ(members, (Strings{"eventName", "eventValue", "eventData", "timestamp", "sdkVersion", "metaData"}));
        EXPECT_EQ(body["eventName"], eventName);
        EXPECT_EQ(body["eventValue"], eventValue);
        EXPECT_EQ(body["eventData"], eventData);
        ASSERT_TRUE(body["timestamp"].is_number_integer());
        EXPECT_GE(body["timestamp"].get<std::int64_t>(), before);
        EXPECT_LE(body["timestamp"].get<std::int64_t>(), after);
        EXPECT_TRUE(body["sdkVersion"].is_null());
        EXPECT_EQ(body["metaData"], metaData);
    }

    // The server goes last, after the runtime has closed its connections.
    QavoTest::LoopbackServer server;
    Engine::TestDriver driver;
    std::shared_ptr<RecordingHelper> helper = std::make_shared<RecordingHelper>();
    Engine::Handle<GameObject> go;
};

TEST_F(EventRecords, RecordIsPostedWithTheBearerTokenAndLoggedWhenAnswered) {
    DataAnalystManager manager("svc-1", go);
    manager.SetServiceToken("tok-123");
    manager.SetUserSn("u-9");
    manager.SetEventRecordDomainURL(server.Origin());
    driver.ClearLogs();

    const auto before = NowMilliseconds();
    manager.CustomEventRecord("level_up", "12");
    const auto after = NowMilliseconds();
    ASSERT_TRUE(StepUntil([&] { return driver.LogTexts(LogLevel::Info).size() == 2; }));

    const auto seen = server.LastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/cps/track");
    EXPECT_EQ(seen.Header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(seen.Header("Content-Type"), "application/json; charset=UTF-8");
    ExpectRecord(seen.body, "level_up", "12",
                 "{\"platform\":null,\"serviceId\":\"svc-1\",\"channel\":null,\"usersn\":\"u-9\"}",
                 "{\"DevKey\":null,\"AppsflyerId\":null,\"AdvertisingId\":null,\"AppId\":\"com.example.game\","
                 "\"AppVersionName\":\"2.3.4\"}",
                 before, after);
    EXPECT_EQ(driver.LogTexts(LogLevel::Info),
              (Strings{"level_up : " + seen.body, "Event sent : level_up : " + seen.body}));
}

TEST_F(EventRecords, AnErrorAnswerIsStillLoggedAsSent) {
    server.SetReply("/cps/track", {500, "{\"code\":-99}", "application/json"});
    DataAnalystManager manager("svc-1", go);
    manager.SetEventRecordDomainURL(server.Origin());
    manager.CustomEventRecord("boot", "");
    ASSERT_TRUE(StepUntil([&] { return driver.LogTexts(LogLevel::Info).size() == 4; }));
    EXPECT_TRUE(driver.LogTexts(LogLevel::Info).back().starts_with("Event sent : boot : {\"eventName\":\"boot\""));
    // No token set: the bearer word goes with an empty credential.
    EXPECT_EQ(server.LastRequest().Header("Authorization"), "Bearer");
}

TEST_F(EventRecords, WithTheSwitchOffOrNoDomainTheRecordIsOnlyLogged) {
    DataAnalystManager switchedOff("svc-1", go);
    switchedOff.SetEventRecordDomainURL(server.Origin());
    switchedOff.SetCustomEventRecordOn(false);
    DataAnalystManager noDomain(helper);
    noDomain.SetUserSn("u-1");
    driver.ClearLogs();

    const auto before = NowMilliseconds();
    switchedOff.CustomEventRecord("a", "1");
    noDomain.CustomEventRecord("b", "2");
    const auto after = NowMilliseconds();
    EXPECT_EQ(Engine::WebRequestSystem::Current().InFlight(), 0u);
    driver.StepFrames(3);

    const auto logs = driver.LogTexts(LogLevel::Info);
    ASSERT_EQ(logs.size(), 2u);
    ASSERT_TRUE(logs[0].starts_with("a : "));
    ASSERT_TRUE(logs[1].starts_with("b : "));
    // A manager without a config writes the text "null" as its metaData.
    ExpectRecord(logs[1].substr(4), "b", "2",
                 "{\"platform\":\"Android\",\"serviceId\":null,\"channel\":null,\"usersn\":\"u-1\"}", "null", before,
                 after);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(helper->events.empty());
}

}  // namespace
