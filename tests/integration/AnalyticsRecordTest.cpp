/*
 * Sends one custom event through DataAnalystManager and checks both ends of its way: the manager's
 * own log line and the track the sandbox stored. For this the fixture swaps the process-wide web
 * request backend for the platform's, and takes it out again afterwards.
 */
#include "tests/integration/IntegrationFixture.h"

#include "sdk/dataanalyst/DataAnalystManager.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/web/WebRequestSystem.h"
#include "platform/http/HttpUrlConnectionBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Qavo::Sdk::Veyl::Integration {
namespace {

using Engine::LogLevel;

// Has no code of its own; it puts a Behaviour on the object the manager is given.
class Runner : public Engine::Behaviour {};

// A custom event record travels as on a device: through the platform's HTTP stack on the
// real VM to the sandbox's event endpoint.
class AnalyticsRecordTest : public IntegrationFixture {
protected:
    AnalyticsRecordTest() {
        Engine::WebRequestSystem::SetBackendFactory(
            [] { return std::make_unique<Platform::Http::HttpUrlConnectionBackend>(); });
    }
    // The factory is static and would otherwise carry over into later tests of the same process.
    ~AnalyticsRecordTest() override { Engine::WebRequestSystem::SetBackendFactory(nullptr); }
};

TEST_F(AnalyticsRecordTest, ARecordReachesTheEventEndpointOverThePlatformsHttpStack) {
    auto go = Engine::GameObject::Create("Analytics");
    go->AddComponent<Runner>();
    DataAnalyst::DataAnalystManager manager(SERVICE_ID, go);
    manager.SetServiceToken("sandbox-service-token");
    manager.SetUserSn("u-7");
    manager.SetEventRecordDomainURL(server.BaseUrl());
    // Drops what set-up logged, so that the checks below see only the event's own messages.
    driver.ClearLogs();

    manager.CustomEventRecord("level_up", "12");
    ASSERT_TRUE(StepUntilAnswered([&] {
        for (const auto& text : driver.LogTexts(LogLevel::Info)) {
            if (text.starts_with("Event sent : ")) {
                return true;
            }
        }
        return false;
    }));

    bool stored = false;
    const auto status = server.Status();
    for (const auto& track : status["tracks"]) {
        const std::string text = track.dump();
        // The two patterns differ in quoting. eventName is a plain field of the track, while
        // usersn sits in JSON that is itself held as a string, so dump() writes its quotes with
        // backslashes.
        stored = stored || (text.find(R"("eventName":"level_up")") != std::string::npos &&
                            text.find(R"(\"usersn\":\"u-7\")") != std::string::npos);
    }
    EXPECT_TRUE(stored) << status["tracks"].dump();
    const auto logs = driver.LogTexts(LogLevel::Info);
    ASSERT_FALSE(logs.empty());
    // Only the beginning is compared, which leaves the fields after eventValue open.
    EXPECT_TRUE(logs.back().starts_with("Event sent : level_up : {\"eventName\":\"level_up\",\"eventValue\":\"12\""))
        << logs.back();
    EXPECT_EQ(driver.LogTexts(LogLevel::Error), Strings{});
}

}  // namespace
}  // namespace Qavo::Sdk::Veyl::Integration
