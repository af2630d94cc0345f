#include "sandbox/Inspector.h"
#include "sandbox/TrafficLines.h"
#include "tests/standins/sandbox/RawConnection.h"
#include "tests/standins/sandbox/SandboxFixture.h"

namespace SandboxTest {
namespace {

using InspectorRoutes = SandboxFixture;

const std::string TIME = "2026-12-30T19:30:00.123Z";

TEST_F(InspectorRoutes, KeepsTheThreeKindsOfEventWithTokensBlanked) {
    const std::vector<Json> events = {
        {{"kind", "message"},
         {"id", 1},
         {"time", TIME},
         {"method", "qavoLogin"},
         {"params", {{"callback", "cb"}, {"nested", {{"accessToken", "secret-1"}}}}},
         {"accepted", true},
         {"reason", "dropped when accepted"},
         {"extra", "dropped"}},
        {{"kind", "reply"},
         {"id", 1},
         {"time", TIME},
         {"callback", "cb"},
         {"reply", {{"success", true}, {"token", "secret-2"}, {"list", {{{"TOKEN", 5}}}}}},
         {"elapsedMs", 12.5}},
        {{"kind", "message"},
         {"id", 2},
         {"time", TIME},
         {"method", "qavoPay"},
         {"params", nullptr},
         {"accepted", false},
         {"reason", "another request is pending"}},
        {{"kind", "platform"}, {"id", nullptr}, {"time", TIME}, {"call", "validate"}, {"detail", "ok"}},
        {{"kind", "message"},
         {"id", 3},
         {"time", TIME},
         {"method", ""},
         {"accepted", false},
         {"reason", "the message names no method"}},
    };
    for (const auto& event : events) {
        EXPECT_EQ(Post("/api/inspector/events", event).dump(), R"({"code":0,"message":"OK"})") << event.dump();
    }
    const auto kept = Get("/api/inspector/events");
    EXPECT_EQ(kept["dropped"], 0);
    ASSERT_EQ(kept["events"].size(), 5u);
    EXPECT_EQ(
        kept["events"][0].dump(),
        R"({"kind":"message","id":1,"time":")" + TIME +
            R"(","method":"qavoLogin","params":{"callback":"cb","nested":{"accessToken":""}},"accepted":true,"seq":1})");
    EXPECT_EQ(kept["events"][1]["reply"].dump(), R"({"success":true,"token":"","list":[{"TOKEN":""}]})");
    EXPECT_EQ(kept["events"][2]["reason"], "another request is pending");
    EXPECT_EQ(kept["events"][3]["detail"], "ok");
    EXPECT_EQ(kept["events"][4]["method"], "");
}

TEST_F(InspectorRoutes, RefusesEventsThatDoNotFit) {
    const auto message = [](Json changes) {
        Json event = {{"kind", "message"}, {"id", 1}, {"time", TIME}, {"method", "qavoLogin"}, {"accepted", true}};
        for (auto& [name, value] : changes.items()) {
            if (value.is_null() && name != "id") {
                event.erase(name);
            } else {
                event[name] = value;
            }
        }
        return event;
    };
    const std::vector<std::pair<Json, std::string>> cases = {
        {Json::array(), "Malformed request"},
        {message({{"kind", "other"}}), "Unknown kind"},
        {message({{"id", -1}}), "Invalid id"},
        {message({{"id", nullptr}}), "Invalid id"},  // only platform calls may come without one
        {message({{"time", nullptr}}), "Invalid time"},
        {message({{"method", ""}}), "Invalid method"},
        {message({{"method", std::string("a\0b", 3)}}), "Invalid method"},
        {message({{"accepted", "yes"}}), "Invalid accepted"},
        {message({{"accepted", false}}), "Invalid reason"},
        {message({{"accepted", false}, {"reason", "no method"}, {"method", std::string(300, 'm')}}), "Invalid method"},
        {{{"kind", "reply"}, {"id", 1}, {"time", TIME}, {"callback", "cb"}, {"elapsedMs", -1}}, "Invalid elapsedMs"},
        {{{"kind", "platform"}, {"id", 1}, {"time", TIME}, {"call", std::string(300, 'c')}}, "Invalid call"},
    };
    for (const auto& [event, problem] : cases) {
        EXPECT_EQ(Post("/api/inspector/events", event, 400).dump(), R"({"code":-1,"message":")" + problem + R"("})")
            << event.dump();
    }
    EXPECT_EQ(PostText("/api/inspector/events", "{", 400)["message"], "Malformed request");
    EXPECT_TRUE(Get("/api/inspector/events")["events"].empty());
}

TEST_F(InspectorRoutes, TheStreamSendsWhatIsKeptThenEachNewEventAndTheSandboxsOwnCalls) {
    Post("/api/inspector/events",
         {{"kind", "platform"}, {"id", 7}, {"time", TIME}, {"call", "login"}, {"detail", "from the host"}});
    RawConnection stream(Server().Port());
    stream.Send("GET /api/inspector/stream HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    auto text = stream.ReadUntil("from the host");
    EXPECT_EQ(text.rfind("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream; charset=utf-8\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n\r\nid: 1\ndata: {\"kind\":\"platform\",\"id\":7,"), std::string::npos) << text;

    const auto token = Token();
    text = stream.ReadUntil("signed in");
    EXPECT_NE(text.find(std::string("id: 2\ndata: {\"kind\":\"platform\",\"id\":null,\"time\":")), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"x("call":"login","detail":"player1 signed in (userSn 100001, new user)"})x"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(token), std::string::npos);

    // A client that comes back names the last event it saw.
    RawConnection resumed(Server().Port());
    resumed.Send("GET /api/inspector/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nLast-Event-ID: 1\r\n\r\n");
    text = resumed.ReadUntil("signed in");
    EXPECT_EQ(text.find("from the host"), std::string::npos);
    EXPECT_NE(text.find("id: 2\n"), std::string::npos);
}

TEST_F(InspectorRoutes, PlatformEventsKeepTheirSourcePhaseAndData) {
    const auto platform = [](Json changes) {
        Json event = {{"kind", "platform"}, {"id", 4}, {"time", TIME}, {"call", "login"}};
        for (auto& [name, value] : changes.items()) {
            event[name] = value;
        }
        return event;
    };
    const std::vector<std::pair<Json, std::string>> kept = {
        // The sandbox's own, as an older host posts them: no source means the sandbox.
        {platform({{"detail", "ok"}}), R"("id":4,"time":"T","source":"sandbox","call":"login","detail":"ok")"},
        {platform({{"id", nullptr}, {"source", "sandbox"}}),
         R"("id":null,"time":"T","source":"sandbox","call":"login","detail":"")"},
        {platform({{"source", "sdk"},
                   {"phase", "call"},
                   {"detail", "login asked"},
                   {"data", {{"userToken", "secret-1"}, {"options", {{"token", 5}}}, {"n", 1}}}}),
         R"("id":4,"time":"T","source":"sdk","call":"login","phase":"call","detail":"login asked",)"
         R"("data":{"userToken":"","options":{"token":""},"n":1})"},
        {platform({{"source", "sdk"}, {"phase", "answer"}, {"call", "trackEvent"}, {"data", Json::object()}}),
         R"("id":4,"time":"T","source":"sdk","call":"trackEvent","phase":"answer","detail":"","data":{})"},
    };
    for (const auto& [event, members] : kept) {
        EXPECT_EQ(Post("/api/inspector/events", event).dump(), R"({"code":0,"message":"OK"})") << event.dump();
    }
    const auto events = Get("/api/inspector/events")["events"];
    ASSERT_EQ(events.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        auto event = events[i];
        event["time"] = "T";
        EXPECT_EQ(event.dump(), R"({"kind":"platform",)" + kept[i].second + R"(,"seq":)" + std::to_string(i + 1) + "}");
    }

    const std::vector<std::pair<Json, std::string>> refused = {
        {platform({{"source", "game"}}), "Invalid source"},
        {platform({{"source", 1}}), "Invalid source"},
        {platform({{"source", "sdk"}}), "Invalid phase"},  // the SDK's come as a call and its answer
        {platform({{"source", "sdk"}, {"phase", "later"}}), "Invalid phase"},
        {platform({{"source", "sandbox"}, {"phase", "call"}}), "Invalid phase"},
        {platform({{"phase", "answer"}}), "Invalid phase"},
        {platform({{"source", "sdk"}, {"phase", "call"}, {"data", Json::array({1})}}), "Invalid data"},
        {platform({{"data", "text"}}), "Invalid data"},
        {platform({{"id", "4"}}), "Invalid id"},
    };
    for (const auto& [event, problem] : refused) {
        EXPECT_EQ(Post("/api/inspector/events", event, 400).dump(), R"({"code":-1,"message":")" + problem + R"("})")
            << event.dump();
    }
}

TEST(InspectorRequestId, OnlyDecimalDigitsThatFitAreAnId) {
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases = {
        {"42", 42},
        {"0", 0},
        {"007", 7},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},   // 20 digits past 64 bits
        {"000000000000000000001", std::nullopt},  // 21 digits
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"12\n", std::nullopt},
    };
    for (const auto& [header, id] : cases) {
        EXPECT_EQ(Sandbox::Inspector::RequestId(header), id) << header;
    }
}

// The id of the page message a platform request serves, as the stand-in SDK sends it, and for a
// payment what happens to it later: the player's confirmation and the webhook's outcome.
TEST_F(InspectorRoutes, TheSandboxsOwnCallsCarryThePageMessageOfTheirRequest) {
    const auto login = [&](const std::string& header) {
        auto body = Ids();
        body["user"] = "player1";
        httplib::Headers headers;
        if (!header.empty()) {
            headers.emplace("X-Qavo-Request-Id", header);
        }
        const auto answer = PostRaw("/api/sandbox/login", Sandbox::JsonBody::Write(body), headers);
        EXPECT_TRUE(answer && answer->status == 200);
        return answer ? Json::parse(answer->body)["data"]["token"].get<std::string>() : std::string();
    };
    login("12");
    login("not-an-id");
    const auto token = login("");
    const auto created =
        PostRaw("/api/payment/create", Sandbox::JsonBody::Write(PaymentBody(token)), {{"X-Qavo-Request-Id", "7"}});
    ASSERT_TRUE(created);
    const auto payment = Json::parse(created->body)["data"]["paymentId"].get<std::string>();
    ASSERT_TRUE(Client().Post(("/pay/" + payment + "/confirm").c_str()));

    std::vector<std::string> seen;
    const auto kept = Get("/api/inspector/events");
    for (const auto& event : kept["events"]) {
        EXPECT_EQ(event["source"], "sandbox");
        seen.push_back(event["call"].get<std::string>() + " " + event["id"].dump());
    }
    // The callback's host is not one the sandbox may post to: the refusal is the webhook's line.
    EXPECT_EQ(seen, (std::vector<std::string>{"login 12", "login null", "login null", "pay 7", "pay 7", "webhook 7"}));
}

TEST(TrafficLines, TheGamesTrafficAsLinesWithTokensRedactedAndVolatileMembersMarked) {
    const std::vector<Json> events = {
        {{"kind", "message"},
         {"id", 3},
         {"time", TIME},
         {"method", "qavoPay"},
         {"params", {{"callback", "cb"}, {"orderId", "o-1"}, {"accessToken", ""}}},
         {"accepted", true},
         {"seq", 1}},
        {{"kind", "message"}, {"id", 4}, {"time", TIME}, {"method", "qavoPay"}, {"accepted", false}, {"reason", "busy"}},
        {{"kind", "platform"},
         {"id", 3},
         {"time", TIME},
         {"source", "sdk"},
         {"call", "pay"},
         {"phase", "call"},
         {"detail", "pay asked"},
         {"data", {{"token", ""}, {"item", {{"itemId", "gem"}}}}}},
        {{"kind", "platform"}, {"id", 3}, {"time", TIME}, {"source", "sandbox"}, {"call", "pay"}, {"detail", "created"}},
        {{"kind", "platform"}, {"id", nullptr}, {"time", TIME}, {"source", "sdk"}, {"call", "trackEvent"},
         {"phase", "answer"}, {"detail", ""}},
        {{"kind", "platform"},
         {"id", 3},
         {"time", TIME},
         {"source", "sdk"},
         {"call", "pay"},
         {"phase", "answer"},
         {"detail", "paid"},
         {"data", {{"paymentId", "p-1"}, {"code", 1}}}},
        {{"kind", "reply"},
         {"id", 3},
         {"time", TIME},
         {"callback", "cb"},
         {"reply", {{"success", true}, {"paymentId", "p-1"}, {"token", "t"}}},
         {"elapsedMs", 1.5}},
        {{"kind", "reply"}, {"id", 9}, {"time", TIME}, {"callback", "late"}, {"reply", nullptr}, {"elapsedMs", 2}},
    };
    Sandbox::TrafficLines lines;
    std::string made;
    for (const auto& event : events) {
        made += lines.Add(event) ? "y" : "n";
    }
    EXPECT_EQ(made, "ynynyyyy");
    EXPECT_EQ(
        lines.Text(),
        R"({"type":"message","id":3,"method":"qavoPay","params":{"callback":"cb","orderId":"o-1","accessToken":"<redacted>"},"volatile":["/params/orderId"]})"
        "\n"
        R"({"type":"platform","id":3,"method":"qavoPay","call":"pay","phase":"call","data":{"token":"<redacted>","item":{"itemId":"gem"}},"volatile":["/data/token"]})"
        "\n"
        R"({"type":"platform","id":null,"call":"trackEvent","phase":"answer","data":{},"volatile":[]})"
        "\n"
        R"({"type":"platform","id":3,"method":"qavoPay","call":"pay","phase":"answer","data":{"paymentId":"p-1","code":1},"volatile":["/data/paymentId"]})"
        "\n"
        R"({"type":"reply","id":3,"method":"qavoPay","callback":"cb","reply":{"success":true,"paymentId":"p-1","token":"<redacted>"},"volatile":["/reply/paymentId","/reply/token"]})"
        "\n"
        R"({"type":"reply","id":9,"method":"","callback":"late","reply":null,"volatile":[]})"
        "\n");
    EXPECT_EQ(Sandbox::TrafficLines::Parse(lines.Text()), lines.Lines());

    // A platform line is compared with its message's; an answer that came after the reply this
    // time is still the same session.
    auto reordered = lines.Lines();
    std::swap(reordered[3], reordered[4]);
    EXPECT_TRUE(Sandbox::TrafficLines::Differences(lines.Lines(), reordered).empty());
    auto changed = lines.Lines();
    changed[3]["data"]["code"] = 0;
    EXPECT_EQ(Sandbox::TrafficLines::Differences(lines.Lines(), changed),
              std::vector<std::string>{"qavoPay #2 platform pay: /data/code is 0, the recording has 1"});

    // Calls of different SDK methods reach the host on different threads: only each one's own
    // order is the session's.
    const std::vector<Json> paid = {
        {{"type", "platform"}, {"method", "qavoPay"}, {"call", "pay"}, {"phase", "answer"}, {"data", {{"code", 1}}}},
        {{"type", "platform"}, {"method", "qavoPay"}, {"call", "openPaymentURL"}, {"phase", "call"}, {"data", Json::object()}},
    };
    EXPECT_TRUE(Sandbox::TrafficLines::Differences(paid, {paid[1], paid[0]}).empty());
}

TEST_F(InspectorRoutes, TheExportIsTheSessionAsRecordingLines) {
    const std::vector<Json> events = {
        {{"kind", "message"}, {"id", 1}, {"time", TIME}, {"method", "qavoLogin"}, {"params", {{"callback", "a"}}},
         {"accepted", true}},
        {{"kind", "platform"}, {"id", 1}, {"time", TIME}, {"source", "sdk"}, {"call", "login"}, {"phase", "call"},
         {"data", Json::object()}},
        {{"kind", "reply"}, {"id", 1}, {"time", TIME}, {"callback", "a"}, {"reply", {{"success", true}, {"token", ""}}},
         {"elapsedMs", 3}},
    };
    for (const auto& event : events) {
        Post("/api/inspector/events", event);
    }
    SignIn();  // the sandbox's own call is not the game's traffic
    const auto answer = Client().Get("/api/inspector/export");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/jsonl; charset=utf-8");
    EXPECT_EQ(answer->get_header_value("Content-Disposition"), R"(attachment; filename="session.jsonl")");
    EXPECT_EQ(
        answer->body,
        R"({"type":"message","id":1,"method":"qavoLogin","params":{"callback":"a"},"volatile":[]})"
        "\n"
        R"({"type":"platform","id":1,"method":"qavoLogin","call":"login","phase":"call","data":{},"volatile":[]})"
        "\n"
        R"({"type":"reply","id":1,"method":"qavoLogin","callback":"a","reply":{"success":true,"token":"<redacted>"},"volatile":["/reply/token"]})"
        "\n");
    Server().Reset();
    const auto empty = Client().Get("/api/inspector/export");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->body, "");
}

class FewStreams : public SandboxFixture {
protected:
    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.limits.maxStreams = 1;
        return options;
    }
};

TEST_F(FewStreams, StreamsPastTheCapAreRefused) {
    RawConnection first(Server().Port());
    first.Send("GET /api/inspector/stream HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(StatusOf(first.ReadUntil("\r\n\r\n")), 200);
    const auto second = Client().Get("/api/inspector/stream");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 503);
    EXPECT_EQ(second->body, R"({"code":-99,"message":"Too many streams"})");
}

TEST(InspectorHistory, KeepsTheLastEventsAndCountsTheRest) {
    std::vector<std::uint64_t> published;
    Sandbox::Inspector inspector([&](std::uint64_t seq, const std::string&) { published.push_back(seq); });
    for (std::size_t i = 0; i < Sandbox::Inspector::KEPT + 3; ++i) {
        inspector.AddPlatform("record", "event " + std::to_string(i));
    }
    const auto events = inspector.Events();
    EXPECT_EQ(events["dropped"], 3);
    EXPECT_EQ(events["events"].size(), Sandbox::Inspector::KEPT);
    EXPECT_EQ(events["events"][0]["detail"], "event 3");
    EXPECT_EQ(published.size(), Sandbox::Inspector::KEPT + 3);
    EXPECT_EQ(inspector.Since(Sandbox::Inspector::KEPT + 1).size(), 2u);
    EXPECT_EQ(Sandbox::Inspector::IsoTime(1798659000123), "2026-12-30T19:30:00.123Z");

    // A reset tells the open streams, after every event before it, and keeps nothing.
    std::vector<std::string> frames;
    Sandbox::Inspector watched([&](std::uint64_t, const std::string& frame) { frames.push_back(frame); });
    watched.AddPlatform("record", "before");
    watched.Reset();
    EXPECT_EQ(frames.back(), R"({"kind":"reset"})");
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_TRUE(watched.Since(0).empty());
}

TEST_F(InspectorRoutes, StateChangingRoutesRefuseOtherOriginsAndHosts) {
    auto login = Ids();
    login["user"] = "mallory";
    auto event = Ids();
    event["event"] = "login";
    const std::vector<std::pair<std::string, std::string>> posts = {
        {"/api/control/reset", "{}"},
        {"/api/inspector/events", "{}"},
        {"/api/control/faults", "{}"},
        {"/api/sandbox/login", Sandbox::JsonBody::Write(login)},
        {"/api/analytics/event", Sandbox::JsonBody::Write(event)},
        {"/cps/track", R"({"eventName":"e"})"},
    };
    // A page elsewhere posts a text/plain body with no preflight; a sandboxed frame sends "null".
    for (const auto* origin : {"http://evil.example", "null"}) {
        for (const auto& [path, body] : posts) {
            const auto answer =
                Client().Post(path.c_str(), {{"Origin", origin}, {"Authorization", "Bearer sandbox-service-token"}},
                              body, "text/plain");
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 403) << origin << " " << path;
        }
    }
    const auto status = Server().Status();
    EXPECT_TRUE(status["users"].empty());
    EXPECT_TRUE(status["events"].empty());
    EXPECT_TRUE(status["tracks"].empty());
    const auto own = Client().Post("/api/sandbox/login", {{"Origin", Server().BaseUrl()}},
                                   Sandbox::JsonBody::Write(login), "text/plain");
    ASSERT_TRUE(own);
    EXPECT_EQ(Json::parse(own->body)["code"], 0);
    // A rebound name reaches the loopback address with a Host header of its own.
    RawConnection rebound(Server().Port());
    rebound.Send("GET / HTTP/1.1\r\nHost: evil.example:" + std::to_string(Server().Port()) + "\r\n\r\n");
    EXPECT_EQ(StatusOf(rebound.ReadUntil("\r\n\r\n")), 403);
}

TEST_F(InspectorRoutes, PagesWithControlsCannotBeFramed) {
    const auto payment = CreatePayment();
    for (const auto& path : {std::string("/"), std::string("/inspector"), "/pay/" + payment}) {
        const auto answer = Client().Get(path.c_str());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << path;
        EXPECT_EQ(answer->get_header_value("X-Frame-Options"), "DENY") << path;
        EXPECT_EQ(answer->get_header_value("Content-Security-Policy"), "frame-ancestors 'none'") << path;
    }
}

}  // namespace
}  // namespace SandboxTest
