#include "desktop/ControlChannel.h"
#include "desktop/DeviceLanguage.h"
#include "desktop/FolderWatch.h"
#include "desktop/FrameBuffers.h"
#include "desktop/HostDefaults.h"
#include "desktop/InspectorFeed.h"
#include "desktop/JavaHost.h"
#include "desktop/PlatformCallRecord.h"
#include "desktop/PageProbes.h"
#include "desktop/ScriptSession.h"
#include "desktop/TrafficPrinter.h"
#include "desktop/TrafficRecording.h"

#include "sandbox/SandboxOptions.h"
#include "testing/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <vector>

namespace {

using namespace Desktop;

TEST(TrafficPrinter, NoTokenSurvivesInAReply) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {R"({"token":"abc","user":"u"})", R"({"token":"<redacted>","user":"u"})"},
        {R"({"token":"a\"b","x":1})", R"({"token":"<redacted>","x":1})"},
        {R"([{"token":"a"},{"token":"b"}])", R"([{"token":"<redacted>"},{"token":"<redacted>"}])"},
        {R"({"token":"unterminated\)", R"({"token":"<redacted>)"},
        {R"({"token":""})", R"({"token":"<redacted>"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RedactTokens(c.in), c.out) << c.in;
    }
}

TEST(TrafficPrinter, PrintsPageLinesAndRemembersAFailedLoad) {
    std::vector<std::string> lines;
    TrafficPrinter printer([&](const std::string& line) { lines.push_back(line); });
    using Kind = Platform::WebViewTrafficKind;
    printer.OnTraffic({Kind::Message, 0, "webpane://qavo?method=qavoLogin", "http://127.0.0.1:1/g.html"});
    printer.OnPageMessage({1, "qavoLogin", R"({"callback":"rec"})", "http://127.0.0.1:1", true, {}, {}, {}});
    // The script that delivers a reply is long; the line shows the reply as the page reads it.
    printer.OnTraffic({Kind::Script, 0, R"((function () { 'use strict'; ... })())", ""});
    printer.OnPageReply({1, "game.rec", R"({"success":true,"token":"s3cret","note":"it's \u003cb\u003e"})", 12.0});
    // A resource of the page is no failed load of the page.
    printer.OnTraffic({Kind::ResourceError, 404, "http://127.0.0.1:1/missing.js", "http://127.0.0.1:1/g.html"});
    printer.OnTraffic({Kind::ResourceError, 0, "http://127.0.0.1:3/x.js (Connection refused)", ""});
    printer.OnTraffic({Kind::Finished, 200, "", "http://127.0.0.1:1/g.html"});
    EXPECT_FALSE(printer.PageFailed());
    printer.OnTraffic({Kind::Error, 2, "Connection refused", "http://127.0.0.1:2/"});
    EXPECT_TRUE(printer.PageFailed());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"([page] message qavoLogin {"callback":"rec"} (from http://127.0.0.1:1))",
                         R"([page] reply window.game.rec('{"success":true,"token":"<redacted>","note":"it\'s \\u003cb\\u003e"}'))",
                         "[page] error 404 http://127.0.0.1:1/missing.js",
                         "[page] error failed http://127.0.0.1:3/x.js (Connection refused)",
                         "[page] finished 200 http://127.0.0.1:1/g.html",
                         "[page] error 2 Connection refused http://127.0.0.1:2/",
                     }));
}

// Valid JSON may break lines between its values, and a method or a console text anything: each
// still prints as one line, so no page text starts a line of the host's.
TEST(TrafficPrinter, WhatThePageSentStaysOnOneLine) {
    std::vector<std::string> lines;
    TrafficPrinter printer([&](const std::string& line) { lines.push_back(line); });
    printer.OnPageMessage({1, "qavoLogin", "{\"a\":1,\n\"b\":\"\"}\r\n[autoplay] passed", "http://127.0.0.1:1", true,
                           {}, {}, {}});
    printer.OnPageMessage({2, "x\n[page] message y", "", "http://127.0.0.1:1", false, AppShell::PageRefusal::UnknownMethod,
                           "unknown method \"x\n[page] message y\"", "use one of the request names"});
    printer.OnTraffic({Platform::WebViewTrafficKind::Console, 1, "one\\nline", ""});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"([page] message qavoLogin {"a":1,\n"b":""}\r\n[autoplay] passed (from http://127.0.0.1:1))",
                         R"([page] refused: unknown method "x\n[page] message y" (use one of the request names))",
                         R"([console] log one\nline)",
                     }));
}

TEST(TrafficPrinter, ARefusedMessageSaysWhyAndWhatToDoAndNeverLooksAccepted) {
    std::vector<std::string> lines;
    TrafficPrinter printer([&](const std::string& line) { lines.push_back(line); });
    using AppShell::PageRefusal;
    printer.OnPageMessage({1, "qavoLogin", "", "http://localhost:8701", false, PageRefusal::UntrustedOrigin,
                           "message from untrusted origin http://localhost:8701",
                           "add http://localhost:8701 to the trusted origins"});
    printer.OnPageMessage({2, "QavoLogin", "{}", "http://127.0.0.1:1", false, PageRefusal::UnknownMethod,
                           "unknown method \"QavoLogin\"", "use one of the request names, compared case-sensitively"});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[page] refused: message from untrusted origin http://localhost:8701 (add --trusted-origin "
                         "http://localhost:8701)",
                         "[page] refused: unknown method \"QavoLogin\" (use one of the request names, compared "
                         "case-sensitively)",
                     }));
}

// The scratch pixmap only works while malloc still learns from it: at most 32 MiB, two frames'
// buffers otherwise; none for a window it cannot describe.
TEST(FrameBuffers, ThePixmapHoldsTwoFramesWithinWhatMallocLearnsFrom) {
    const struct {
        int width, height, rows;
    } cases[] = {
        {1280, 720, 1440}, {480, 640, 1280}, {3840, 2160, 2180},  // capped: 3840 x 2180 x 4 bytes is just under 32 MiB
        {0, 720, 0},       {1280, -1, 0},    {10'000'000, 10, 0},
    };
    for (const auto& c : cases) {
        const int rows = FrameBufferPixmapHeight(c.width, c.height);
        EXPECT_EQ(rows, c.rows) << c.width << "x" << c.height;
        EXPECT_LT(static_cast<long long>(rows) * c.width * 4, 32LL * 1024 * 1024);
    }
}

TEST(ControlCommand, SplitsTheNameFromTheRestOfTheLine) {
    EXPECT_EQ(ControlCommand::Parse("eval 1 + 2\n").name, "eval");
    EXPECT_EQ(ControlCommand::Parse("eval 1 + 2\r\n").argument, "1 + 2");
    EXPECT_EQ(ControlCommand::Parse("back\n").name, "back");
    EXPECT_EQ(ControlCommand::Parse("back\n").argument, "");
}

TEST(ScriptReport, ReadsWhatThePageSaidAndNothingElse) {
    EXPECT_FALSE(ReadScriptReport("null"));
    EXPECT_FALSE(ReadScriptReport("not json"));
    EXPECT_FALSE(ReadScriptReport(R"([1])"));
    const auto running = ReadScriptReport(R"({"done":false,"ok":false,"detail":"","logs":["a",2]})");
    ASSERT_TRUE(running);
    EXPECT_FALSE(running->done);
    EXPECT_EQ(running->logs, (std::vector<std::string>{"a", "2"}));
    const auto passed = ReadScriptReport(R"({"done":true,"ok":true,"detail":"5 steps","logs":[]})");
    ASSERT_TRUE(passed);
    EXPECT_TRUE(passed->done && passed->ok);
    EXPECT_EQ(passed->detail, "5 steps");
    // Only a true boolean passes.
    EXPECT_FALSE(ReadScriptReport(R"({"done":true,"ok":"yes"})")->ok);
}

// A session recorded, read back, and compared with sessions that differ in what matters, in
// what changes every run, and in the order of unrelated calls.
TEST(TrafficRecording, ComparesMethodByMethodAndSkipsWhatChangesEveryRun) {
    const auto session = [](const std::string& payReply, bool logoutFirst) {
        TrafficRecording recording;
        const auto login = [&] {
            recording.Add(AppShell::PageMessageRecord{1, "qavoLogin", R"({"callback":"a"})", "http://o", true, AppShell::PageRefusal::None, "", ""});
            recording.Add(AppShell::PageReplyRecord{1, "a", R"({"success":true,"token":"s3cret"})"});
        };
        const auto pay = [&] {
            recording.Add(
                AppShell::PageMessageRecord{2, "qavoPay", R"({"callback":"b","orderId":"o-1"})", "http://o", true, AppShell::PageRefusal::None, "", ""});
            recording.Add(AppShell::PageReplyRecord{2, "b", payReply});
        };
        if (logoutFirst) {
            pay();
            login();
        } else {
            login();
            pay();
        }
        return recording;
    };
    const auto recorded = session(R"({"success":true,"paymentId":"p-1"})", false);
    EXPECT_EQ(recorded.Text().find("s3cret"), std::string::npos) << recorded.Text();
    const auto expected = TrafficRecording::Parse(recorded.Text() + "\n");
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(expected[3]["volatile"], Engine::Json::Value::array({"/reply/paymentId"}));

    const struct {
        std::string payReply;
        bool otherOrder;
        std::vector<std::string> differences;
    } cases[] = {
        {R"({"success":true,"paymentId":"p-2"})", true, {}},
        {R"({"success":false,"paymentId":"p-1"})",
         false,
         {"qavoPay #1 reply: /reply/success is false, the recording has true"}},
        {R"({"success":true})", false, {R"(qavoPay #1 reply: /reply/paymentId is missing, the recording has "p-1")"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrafficRecording::Differences(expected, session(c.payReply, c.otherOrder).Lines()), c.differences)
            << c.payReply;
    }
    const auto shorter = std::vector<Engine::Json::Value>(expected.begin(), expected.begin() + 2);
    EXPECT_EQ(
        TrafficRecording::Differences(shorter, recorded.Lines()),
        (std::vector<std::string>{
            R"(qavoPay #1 message: not in the recording: {"type":"message","method":"qavoPay","params":{"callback":"b","orderId":"o-1"}})",
            R"(qavoPay #1 reply: not in the recording: {"type":"reply","method":"qavoPay","callback":"b","reply":{"success":true,"paymentId":"p-1"}})"}));
    EXPECT_THROW(TrafficRecording::Parse("{}\nnot json\n"), std::runtime_error);
}

TEST(HostDefaults, ThePortalAndConfigFollowTheOptionsAndTheSandbox) {
    HostOptions options;
    EXPECT_EQ(PortalUrl(options, "http://127.0.0.1:5"), "http://127.0.0.1:5/game/sample-game/index.html");
    options.autoplay = true;
    EXPECT_EQ(PortalUrl(options, "http://127.0.0.1:5"), "http://127.0.0.1:5/game/sample-game/index.html?autopilot=1");
    options.portalUrl = "http://127.0.0.1:7/g.html?x=1";
    EXPECT_EQ(PortalUrl(options, "http://127.0.0.1:5"), "http://127.0.0.1:7/g.html?x=1&autopilot=1");

    const Sandbox::SandboxOptions sandbox;
    const auto config = nlohmann::json::parse(DefaultConfig(DefaultPlatformIds()));
    EXPECT_EQ(config["merchantId"], sandbox.merchantId);
    EXPECT_EQ(config["serviceId"], sandbox.serviceId);
    EXPECT_EQ(config["environment"], "sandbox");
}

TEST(DeviceLanguage, TheEnvironmentIsReadAsGettextReadsIt) {
    using Env = std::map<std::string, std::string>;
    const struct {
        Env env;
        std::string locale;
    } cases[] = {
        {{}, "C"},
        {{{"LANG", "zh_TW.UTF-8"}}, "zh_TW.UTF-8"},
        {{{"LANG", "en_US"}, {"LC_MESSAGES", "ja_JP"}}, "ja_JP"},
        {{{"LANG", "en_US"}, {"LC_MESSAGES", "ja_JP"}, {"LC_ALL", "zh_CN"}}, "zh_CN"},
        {{{"LC_ALL", "zh_CN"}, {"LANGUAGE", "zh_TW:en"}}, "zh_TW"},
        {{{"LC_ALL", ""}, {"LANG", "ja_JP"}}, "ja_JP"},       // set but empty counts as unset
        {{{"LANGUAGE", ":fr"}, {"LANG", "ja_JP"}}, "ja_JP"},  // only LANGUAGE's first entry counts
    };
    for (const auto& c : cases) {
        const auto locale = DeviceLocale([&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(locale, c.locale);
    }
}

TEST(DeviceLanguage, LocaleNamesMapToTheEngineLanguages) {
    using Engine::SystemLanguage;
    const std::pair<std::string, SystemLanguage> cases[] = {
        {"C", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"en_GB.UTF-8", SystemLanguage::English},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh_CN", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"ja_JP", SystemLanguage::Japanese},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(DeviceLanguage(locale), language) << locale;
    }
}

TEST(FolderSnapshot, SeesAddedChangedAndRemovedFilesInSubfolders) {
    const TestSupport::TempFolder folder("qavo-watch-");
    const auto& root = folder.Path();
    std::filesystem::create_directories(root / "a" / "b");
    std::ofstream(root / "index.html") << "v1";
    const auto first = FolderSnapshot::Take(root);
    EXPECT_EQ(FolderSnapshot::Take(root).ChangeSince(first), std::nullopt);

    std::ofstream(root / "a" / "b" / "game.js") << "x";
    const auto added = FolderSnapshot::Take(root);
    EXPECT_EQ(added.ChangeSince(first), (FolderChange{FolderChange::Kind::Added, "a/b/game.js"}));

    // Same size, only the time moves: an editor's save of one changed character.
    std::ofstream(root / "index.html") << "v2";
    std::filesystem::last_write_time(root / "index.html",
                                     std::filesystem::last_write_time(root / "index.html") + std::chrono::seconds(1));
    const auto changed = FolderSnapshot::Take(root);
    EXPECT_EQ(changed.ChangeSince(added), (FolderChange{FolderChange::Kind::Changed, "index.html"}));

    std::filesystem::remove(root / "a" / "b" / "game.js");
    const auto removed = FolderSnapshot::Take(root).ChangeSince(changed);
    EXPECT_EQ(removed, (FolderChange{FolderChange::Kind::Removed, "a/b/game.js"}));
    EXPECT_EQ(removed->Describe(), "removed a/b/game.js");
}

// The watch runs on the real main loop: each step waits for the change it makes, with a guard
// that fails the step instead of hanging.
TEST(FolderWatch, ReportsChangesInFoldersMadeAfterItStarted) {
    const TestSupport::TempFolder folder("qavo-watch-");
    const auto& root = folder.Path();
    std::ofstream(root / "index.html") << "v1";
    std::vector<std::string> seen;
    FolderWatch watch(root, [&](const FolderChange& change) { seen.push_back(change.Describe()); }, 10);
    auto next = [&](const std::function<void()>& edit) {
        const auto before = seen.size();
        edit();
        bool late = false;
        Platform::GLibSource guard(g_timeout_add(
            5000,
            [](gpointer late) -> gboolean {
                *static_cast<bool*>(late) = true;
                return G_SOURCE_REMOVE;
            },
            &late));
        while (seen.size() == before && !late) {
            g_main_context_iteration(nullptr, TRUE);
        }
        if (late) {
            guard.Forget();
        }
        return seen.size() == before ? std::string("nothing") : seen.back();
    };
    EXPECT_EQ(next([&] {
                  std::filesystem::create_directories(root / "new");
                  std::ofstream(root / "new" / "a.js") << "a";
              }),
              "added new/a.js");
    // Only the new folder's own monitor sees this one.
    EXPECT_EQ(next([&] { std::ofstream(root / "new" / "b.js") << "b"; }), "added new/b.js");
    EXPECT_EQ(next([&] { std::ofstream(root / "index.html") << "v22"; }), "changed index.html");
    EXPECT_EQ(next([&] { std::filesystem::remove(root / "new" / "a.js"); }), "removed new/a.js");
}

TEST(InspectorFeed, EventsCarryTheRecordsWithoutTokens) {
    AppShell::PageMessageRecord message;
    message.id = 3;
    message.method = "qavoPay";
    message.params = R"({"orderId":"o-1","authToken":"s3cret","nested":[{"Token":"x"}]})";
    message.accepted = true;
    EXPECT_EQ(InspectorFeed::MessageEvent(message, "2026-12-30T19:30:00.123Z"),
              R"({"kind":"message","id":3,"time":"2026-12-30T19:30:00.123Z","method":"qavoPay",)"
              R"("params":{"orderId":"o-1","authToken":"","nested":[{"Token":""}]},"accepted":true})");

    AppShell::PageMessageRecord refused;
    refused.id = 4;
    refused.method = "qavoLogin";
    refused.params = "{cut";
    refused.reason = "message from untrusted origin http://localhost:8701";
    EXPECT_EQ(InspectorFeed::MessageEvent(refused, "t"),
              R"({"kind":"message","id":4,"time":"t","method":"qavoLogin","params":null,"accepted":false,)"
              R"("reason":"message from untrusted origin http://localhost:8701"})");

    AppShell::PageReplyRecord reply;
    reply.id = 3;
    reply.callback = "rec";
    reply.json = R"({"success":true,"token":"<redacted>"})";
    reply.elapsedMs = 12.5;
    EXPECT_EQ(InspectorFeed::ReplyEvent(reply, "t"),
              R"({"kind":"reply","id":3,"time":"t","callback":"rec","reply":{"success":true,"token":""},)"
              R"("elapsedMs":12.5})");

    EXPECT_TRUE(std::regex_match(InspectorFeed::Now(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
}

// The inspector's platform rows: what the SDK was asked and answered, under the page message
// that caused it, with no token on the way.
TEST(InspectorFeed, PlatformEventsCarryTheCallOrAnswerOfTheirMessage) {
    struct Case {
        std::uint64_t id;
        const char* call;
        const char* phase;
        std::string data;  // as the SDK stand-in reports it
        std::string event;
    };
    const Case cases[] = {
        {1, "login", "call", "{}",
         R"j({"kind":"platform","id":1,"time":"t","source":"sdk","call":"login","phase":"call","detail":"login()",)j"
         R"j("data":{}})j"},
        {1, "login", "answer", R"j({"callback":"onSuccess","token":"5c0a1e","newUserInSerivce":true})j",
         R"j({"kind":"platform","id":1,"time":"t","source":"sdk","call":"login","phase":"answer",)j"
         R"j("detail":"login answered onSuccess(token=\"<redacted>\", newUserInSerivce=true)",)j"
         R"j("data":{"callback":"onSuccess","token":"<redacted>","newUserInSerivce":true}})j"},
        {2, "logout", "answer", R"j({"callback":"onFailure","message":"Not logged in"})j",
         R"j({"kind":"platform","id":2,"time":"t","source":"sdk","call":"logout","phase":"answer",)j"
         R"j("detail":"logout answered onFailure(message=\"Not logged in\")",)j"
         R"j("data":{"callback":"onFailure","message":"Not logged in"}})j"},
        {3, "pay", "call", R"j({"paymentData":{"orderId":"o-1","item":{"itemId":"gem"},"authToken":"x"},"token":"s3"})j",
         R"j({"kind":"platform","id":3,"time":"t","source":"sdk","call":"pay","phase":"call",)j"
         R"j("detail":"pay(paymentData={\"orderId\":\"o-1\",\"item\":{\"itemId\":\"gem\"},\"authToken\":\"<redacted>\"}, )j"
         R"j(token=\"<redacted>\")","data":{"paymentData":{"orderId":"o-1","item":{"itemId":"gem"},)j"
         R"j("authToken":"<redacted>"},"token":"<redacted>"}})j"},
        {3, "pay", "answer",
         R"j({"callback":"onCallback","result":{"statusCode":200,)j"
         R"j("data":"{\"code\":1,\"data\":{\"paymentId\":\"p-1\",\"accessToken\":\"a9\"}}","exception":null}})j",
         R"j({"kind":"platform","id":3,"time":"t","source":"sdk","call":"pay","phase":"answer",)j"
         R"j("detail":"pay answered onCallback(statusCode=200, data={\"code\":1,\"data\":{\"paymentId\":\"p-1\",)j"
         R"j(\"accessToken\":\"<redacted>\"}}, exception=null)",)j"
         R"j("data":{"callback":"onCallback","result":{"statusCode":200,)j"
         R"j("data":{"code":1,"data":{"paymentId":"p-1","accessToken":"<redacted>"}},"exception":null}}})j"},
        // An answer body that is not JSON stays text.
        {5, "validate", "answer",
         R"j({"callback":"onCallback","result":{"statusCode":502,"data":"Bad gateway","exception":null}})j",
         R"j({"kind":"platform","id":5,"time":"t","source":"sdk","call":"validate","phase":"answer",)j"
         R"j("detail":"validate answered onCallback(statusCode=502, data=\"Bad gateway\", exception=null)",)j"
         R"j("data":{"callback":"onCallback","result":{"statusCode":502,"data":"Bad gateway","exception":null}}})j"},
        // Opened from the pay answer's callback, outside the message: the stand-in ties it to the pay.
        {3, "openPaymentURL", "call", R"j({"url":"http://127.0.0.1:1/pay/p-1","paymentId":"p-1"})j",
         R"j({"kind":"platform","id":3,"time":"t","source":"sdk","call":"openPaymentURL","phase":"call",)j"
         R"j("detail":"openPaymentURL(url=\"http://127.0.0.1:1/pay/p-1\", paymentId=\"p-1\")",)j"
         R"j("data":{"url":"http://127.0.0.1:1/pay/p-1","paymentId":"p-1"}})j"},
        // A call outside any message, and a null token, which is no secret.
        {0, "validate", "call", R"j({"token":null})j",
         R"j({"kind":"platform","id":null,"time":"t","source":"sdk","call":"validate","phase":"call",)j"
         R"j("detail":"validate(token=null)","data":{"token":null}})j"},
        {4, "levelAchievedEvent", "call", R"j({"level":3,"score":120})j",
         R"j({"kind":"platform","id":4,"time":"t","source":"sdk","call":"levelAchievedEvent","phase":"call",)j"
         R"j("detail":"levelAchievedEvent(level=3, score=120)","data":{"level":3,"score":120}})j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.phase);
        EXPECT_EQ(InspectorFeed::PlatformEvent(PlatformCallRecord::Read(c.id, c.call, c.phase, c.data), "t"), c.event);
    }
    EXPECT_THROW(PlatformCallRecord::Read(1, "login", "called", "{}"), Engine::ArgumentException);
    EXPECT_THROW(PlatformCallRecord::Read(1, "login", "call", "[1]"), Engine::ArgumentException);
}

// The VM drops an archive made for another class path and then shares nothing, so the host
// names its archive only for the jars it was made from.
TEST(JavaHost, ClassArchiveOnlyForTheJarsItWasMadeFrom) {
    TestSupport::TempFolder folder;
    const auto lib = folder.Path() / "lib";
    const auto other = folder.Path() / "other";
    std::filesystem::create_directories(lib);
    std::filesystem::create_directories(other);
    for (const auto& file : {lib / "a.jar", lib / "b.jar", other / "c.jar"}) {
        std::ofstream(file) << "jar";
    }
    const std::string a = (lib / "a.jar").string();
    const std::string b = (lib / "b.jar").string();
    const std::string c = (other / "c.jar").string();
    const std::string archive = (lib / JavaHost::CLASS_ARCHIVE).string();
    std::ofstream(archive) << "archive";
    EXPECT_EQ(JavaHost::ClassArchiveFor(a + ":" + b), std::nullopt) << "nothing names the jars it was made from";
    std::ofstream(lib / JavaHost::CLASS_ARCHIVE_PATH) << a << ":" << b << "\n";
    const struct {
        std::string classPath;
        bool archived;
    } cases[] = {
        {a + ":" + b, true},
        {a + ":" + b + ":" + c, true},  // more after the archived jars
        {(lib / ".." / "lib" / "a.jar").string() + "::" + b, true},
        {b + ":" + a, false},  // another order
        {a, false},            // a jar left out
        {c + ":" + a + ":" + b, false},
        {a + ":" + c + ":" + b, false},
        {"", false},
    };
    for (const auto& test : cases) {
        const auto found = JavaHost::ClassArchiveFor(test.classPath);
        EXPECT_EQ(found.has_value(), test.archived) << test.classPath;
        if (found && test.archived) {
            EXPECT_TRUE(std::filesystem::equivalent(*found, archive)) << *found;
        }
    }
    // The folder moved: the archive still names the jars where they were.
    const auto moved = folder.Path() / "moved";
    std::filesystem::rename(lib, moved);
    EXPECT_EQ(JavaHost::ClassArchiveFor((moved / "a.jar").string() + ":" + (moved / "b.jar").string()), std::nullopt);
}

}  // namespace
