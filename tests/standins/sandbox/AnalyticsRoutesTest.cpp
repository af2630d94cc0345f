#include "tests/standins/sandbox/SandboxFixture.h"

namespace SandboxTest {
namespace {

using AnalyticsRoutes = SandboxFixture;

const std::string BEARER = "Bearer sandbox-service-token";

// A custom event record as the SDK writes it.
const std::string TRACK_RECORD =
    R"({"eventName":"gameStart","eventValue":"1","eventData":"{\"platform\":\"Android\",\"serviceId\":\"sandbox-service\",)"
    R"(\"channel\":null,\"usersn\":\"100001\"}","timestamp":1700000000000,"sdkVersion":null,"metaData":"null"})";

TEST_F(AnalyticsRoutes, TheFiveEventsAreRecorded) {
    const auto token = Token();
    const std::vector<std::string> events = {"completedRegistration", "login", "stepCompletion", "tutorialCompletion",
                                             "levelAchieved"};
    for (const auto& event : events) {
        auto body = Ids();
        body["token"] = token;
        body["event"] = event;
        body["params"] = Json{{"level", 3}};
        EXPECT_EQ(Post("/api/analytics/event", body).dump(), R"({"code":0,"message":"OK"})") << event;
    }
    auto anonymous = Ids();
    anonymous["event"] = "login";
    EXPECT_EQ(Post("/api/analytics/event", anonymous)["code"], 0);

    const auto recorded = Server().Status()["events"];
    ASSERT_EQ(recorded.size(), events.size() + 1);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(recorded[i]["event"], events[i]);
        EXPECT_EQ(recorded[i]["userSn"], "100001");
        EXPECT_EQ(recorded[i]["params"], Json({{"level", 3}}));
    }
    EXPECT_TRUE(recorded.back()["userSn"].is_null());
    EXPECT_EQ(recorded.back()["params"], Json::object());
}

TEST_F(AnalyticsRoutes, EventRefusals) {
    struct Case {
        std::string body;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"garbage", R"({"code":-99,"message":"Malformed request"})"},
        {R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service","event":"purchase"})",
         R"({"code":-1,"message":"Unknown event"})"},
        {R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service"})",
         R"({"code":-1,"message":"Unknown event"})"},
        {R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service","event":"Login"})",
         R"({"code":-1,"message":"Unknown event"})"},
        {R"({"merchantId":"nobody","serviceId":"sandbox-service","event":"login"})",
         R"({"code":-1,"message":"Invalid merchantId or serviceId"})"},
        {R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service","event":"login","params":[1]})",
         R"({"code":-99,"message":"Malformed request"})"},
    };
    for (const auto& c : cases) {
        const auto result = PostRaw("/api/analytics/event", c.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->body, c.expected) << c.body;
    }
    EXPECT_TRUE(Server().Status()["events"].empty());
}

TEST_F(AnalyticsRoutes, TrackStoresTheRecordWithTheServiceToken) {
    const auto result = PostRaw("/cps/track", TRACK_RECORD, {{"Authorization", BEARER}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"code":0,"message":"OK"})");
    const auto tracks = Server().Status()["tracks"];
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].dump(), TRACK_RECORD);
}

TEST_F(AnalyticsRoutes, TrackRefusesOtherBearers) {
    const std::vector<httplib::Headers> refused = {
        {},
        {{"Authorization", "Bearer wrong"}},
        {{"Authorization", "Bearer "}},
        {{"Authorization", "bearer sandbox-service-token"}},
        {{"Authorization", "sandbox-service-token"}},
        {{"Authorization", BEARER + "x"}},
    };
    for (const auto& headers : refused) {
        const auto result = PostRaw("/cps/track", TRACK_RECORD, headers);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 401);
        EXPECT_EQ(result->body, R"({"code":401,"message":"Unauthorized"})");
    }
    EXPECT_TRUE(Server().Status()["tracks"].empty());
}

TEST_F(AnalyticsRoutes, TrackRefusesBadRecords) {
    struct Case {
        std::string body;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"not json", R"({"code":400,"message":"Malformed request"})"},
        {"\"text\"", R"({"code":400,"message":"Malformed request"})"},
        {R"({"eventValue":"1"})", R"({"code":400,"message":"eventName is required"})"},
        {R"({"eventName":5})", R"({"code":400,"message":"eventName is required"})"},
    };
    for (const auto& c : cases) {
        const auto result = PostRaw("/cps/track", c.body, {{"Authorization", BEARER}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << c.body;
        EXPECT_EQ(result->body, c.expected) << c.body;
    }
}

class ConfiguredServiceToken : public SandboxFixture {
    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.serviceToken = "s3cr3t";
        return options;
    }
};

TEST_F(ConfiguredServiceToken, TrackAcceptsOnlyTheConfiguredToken) {
    EXPECT_EQ(PostRaw("/cps/track", TRACK_RECORD, {{"Authorization", BEARER}})->status, 401);
    EXPECT_EQ(PostRaw("/cps/track", TRACK_RECORD, {{"Authorization", "Bearer s3cr3t"}})->status, 200);
}

}  // namespace
}  // namespace SandboxTest
