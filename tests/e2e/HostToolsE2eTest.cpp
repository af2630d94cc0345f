// The developer's tools of the host: the device language, serving and reloading a game folder,
// the test account, the command line's wording and exit codes, the inspector feed.
#include "E2eSupport.h"
#include "HostProcess.h"

#include "sandbox/SandboxServer.h"
#include "testing/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using E2e::Dump;
using E2e::SOURCE;
using E2e::StartSandbox;
using TestSupport::TempFolder;

// Every locale variable the host reads, cleared, so that the test machine's own do not count.
std::vector<std::string> Locale(std::vector<std::string> set) {
    // The bare names unset and stand before the settings, so LANG=C in `set` leaves LANG set and
    // the other three cleared.
    std::vector<std::string> environment{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    environment.insert(environment.end(), set.begin(), set.end());
    return environment;
}

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A game folder whose page records its replies and says which version of it is loaded.
std::string GamePage(const std::string& version) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + version +
           "</title></head><body><script>\n"
           "window.replies = [];\n"
           "window.rec = function (arg) { window.replies.push(arg); };\n"
           "function send(method, params) {\n"
           "  var frame = document.createElement('iframe');\n"
           "  frame.style.display = 'none';\n"
           "  frame.src = 'webpane://qavo?method=' + encodeURIComponent(method) +\n"
           "    '&params=' + encodeURIComponent(JSON.stringify(params));\n"
           "  document.body.appendChild(frame);\n"
           "}\n"
           "</script></body></html>\n";
}

struct Finished {
    int code = -1;
    std::string output;  // standard output and standard error
};

// Runs the host to its end, for what it prints on standard error.
Finished RunHost(const std::vector<std::string>& args) {
    E2e::HostProcess host(args, {}, true);
    Finished result;
    result.output = host.Output(60s);
    result.code = host.Wait().value_or(-1);
    return result;
}

// The cases fix who wins: --language beats the environment, LC_ALL beats LANG, and LANGUAGE beats
// both LC_MESSAGES and LANG. From a list such as ja_JP:en the first entry counts. The C locale and
// no locale at all both give English.
TEST(HostLanguage, TheDeviceLanguageComesFromTheEnvironmentOrTheOption) {
    auto sandbox = StartSandbox();
    const struct {
        std::vector<std::string> environment;
        std::vector<std::string> options;
        std::string language;
    } cases[] = {
        {Locale({"LANG=zh_TW.UTF-8"}), {}, "ChineseTraditional"},
        {Locale({"LANG=en_US.UTF-8", "LC_ALL=zh_CN.UTF-8"}), {}, "ChineseSimplified"},
        {Locale({"LANG=zh_TW.UTF-8", "LC_MESSAGES=en_GB", "LANGUAGE=ja_JP:en"}), {}, "Japanese"},
        {Locale({"LANG=C"}), {}, "English"},
        {Locale({}), {}, "English"},
        {Locale({"LANG=zh_TW.UTF-8"}), {"--language", "zh_CN"}, "ChineseSimplified"},
    };
    // All at once: each host takes seconds to start.
    std::vector<std::unique_ptr<E2e::HostProcess>> hosts;
    for (const auto& c : cases) {
        std::vector<std::string> args{"--platform", sandbox->BaseUrl(), "--control", "--exit-after", "60"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        hosts.push_back(std::make_unique<E2e::HostProcess>(args, c.environment, true));
    }
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        SCOPED_TRACE(cases[i].language + " from " + Dump(cases[i].environment));
        // The wait looks for the fixed part only and the whole line is compared afterwards, so a
        // wrong language is shown in the failure at once instead of as a timeout.
        const auto line = hosts[i]->WaitForLine("[info] [QavoVeylSDK] Current system langauge : ");
        ASSERT_TRUE(line) << Dump(hosts[i]->Lines());
        EXPECT_EQ(hosts[i]->Lines()[*line], "[info] [QavoVeylSDK] Current system langauge : " + cases[i].language);
    }
}

TEST(HostServe, ServesTheFolderTrustsItsPageAndReloadsOnChangeAndOnCommand) {
    TempFolder game("qavo-e2e-");
    Write(game.Path() / "index.html", GamePage("v1"));
    // The page does not load this file. Its later changes therefore show that watching covers a
    // subfolder and a file the page did not ask for.
    Write(game.Path() / "js" / "game.js", "// v1\n");
    E2e::HostProcess host({"--serve", game.Path().string(), "--watch", "--control", "--exit-after", "120"});
    const auto portal = host.WaitForLine("[host] portal http://127.0.0.1:");
    ASSERT_TRUE(portal) << Dump(host.Lines());
    const std::string url = host.Lines()[*portal].substr(std::string("[host] portal ").size());
    EXPECT_EQ(url.substr(url.size() - std::string("/serve/index.html").size()), "/serve/index.html");
    // Scripts can be evaluated only in a loaded page, so this wait comes before the first Eval.
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + url)) << Dump(host.Lines());

    // Trusted without --trusted-origin: a login is answered.
    ASSERT_TRUE(host.Eval("send('qavoLogin', {callback: 'rec'}); 'sent'"));
    std::optional<std::string> reply;
    // String turns a missing first reply into the text "undefined", so the loop goes on for both
    // that and a failed Eval. It gives up after 100 rounds of at least 100 ms, 10 seconds or more.
    for (int i = 0; i < 100 && (!reply || *reply == "undefined"); ++i) {
        std::this_thread::sleep_for(100ms);  // the platform answers in real time
        reply = host.Eval("String(window.replies[0])");
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(json::parse(*reply)["success"], true) << *reply;

    // A change in a subfolder reloads the page, which then shows the new files.
    std::size_t from = host.LineCount();
    Write(game.Path() / "index.html", GamePage("v2"));
    ASSERT_TRUE(host.WaitForLine("[host] reload (changed index.html)", from, 10s)) << Dump(host.Lines());
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + url, from));
    // The title is read only after the page has finished again; before that the old page could
    // still answer v1.
    EXPECT_EQ(host.Eval("document.title"), "v2");
    from = host.LineCount();
    Write(game.Path() / "js" / "game.js", "// v2, longer\n");
    ASSERT_TRUE(host.WaitForLine("[host] reload (changed js/game.js)", from, 10s)) << Dump(host.Lines());
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + url, from));
    from = host.LineCount();
    std::filesystem::remove(game.Path() / "js" / "game.js");
    ASSERT_TRUE(host.WaitForLine("[host] reload (removed js/game.js)", from, 10s)) << Dump(host.Lines());
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + url, from));

    from = host.LineCount();
    host.Send("reload");
    ASSERT_TRUE(host.WaitForLine("[control] ok reload", from, 10s)) << Dump(host.Lines());
    // Searched from the same mark as the answer above, so either line may come first.
    EXPECT_TRUE(host.WaitForLine("[host] reload (asked)", from, 1s));
    EXPECT_TRUE(host.WaitForLine("[page] finished 200 " + url, from));
}

TEST(HostUser, TheTestAccountIsTheOneNamed) {
    auto sandbox = StartSandbox();
    const std::string page = sandbox->BaseUrl() + "/e2e/bridge.html";
    E2e::HostProcess host(
        {"--platform", sandbox->BaseUrl(), "--portal", page, "--user", "alice", "--control", "--exit-after", "60"});
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page)) << Dump(host.Lines());
    ASSERT_TRUE(host.Eval("send('qavoLogin', {callback: 'rec'}); 'sent'"));
    ASSERT_TRUE(host.WaitForLine("[page] reply", 0, 20s)) << Dump(host.Lines());
    // Read after the reply, when the sandbox has handled the login. The quotes in the searches
    // match a complete JSON string, so a name that only contains alice would not do.
    const std::string status = sandbox->Status().dump();
    EXPECT_NE(status.find("\"alice\""), std::string::npos) << status;
    EXPECT_EQ(status.find("\"player1\""), std::string::npos) << status;
}

// The exit codes split by cause: 0 for the version, 2 for a command line that makes no sense, 1
// for one that is well formed but names something that cannot be used.
TEST(HostCommandLine, UsageErrorsStartUpFailuresAndTheVersionEachHaveTheirWordingAndCode) {
    const auto version = RunHost({"--version"});
    EXPECT_EQ(version.code, 0);
    // Compared whole, with standard error included, so a stray log line would fail the test.
    EXPECT_EQ(version.output, std::string("qavo-host ") + QAVO_VERSION + "\n");

    const auto unknown = RunHost({"--frobnicate"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.output,
              "qavo-host: unknown option \"--frobnicate\"\nTry 'qavo-host --help' for more information.\n");
    const auto lonely = RunHost({"--watch"});
    EXPECT_EQ(lonely.code, 2);
    EXPECT_EQ(lonely.output, "qavo-host: --watch needs --serve DIR\nTry 'qavo-host --help' for more information.\n");

    TempFolder empty("qavo-e2e-");
    const std::string folder = empty.Path().string();
    // The configs get a folder of their own, because the first one has to stay without files for
    // the missing index.html case.
    TempFolder configs("qavo-e2e-");
    const std::string production = (configs.Path() / "production.json").string();
    const std::string unnamed = (configs.Path() / "unnamed.json").string();
    // The value differs from an accepted one only in its capital letter; the message expected
    // below shows that case counts.
    Write(production, R"({"merchantId":"m","serviceId":"s","environment":"Production"})");
    Write(unnamed, R"({"merchantId":"m","serviceId":"s"})");
    const struct {
        std::vector<std::string> args;
        std::string line;
    } failures[] = {
        {{"--serve", folder},
         "qavo-host: the folder \"" + folder +
             "\" has no index.html (give --serve the folder that holds your game's "
             "index.html)"},
        {{"--serve", folder + "/none"},
         "qavo-host: the folder \"" + folder + "/none\" does not exist (check the path given to --serve)"},
        {{"--web-root", folder + "/none"},
         "qavo-host: the web folder \"" + folder + "/none\" does not exist (check the path given to --web-root)"},
        {{"--config", "/nonexistent/qavo_conf.json"},
         "qavo-host: cannot read the config file \"/nonexistent/qavo_conf.json\" (check the path given to --config)"},
        {{"--config", production},
         "qavo-host: the config file \"" + production +
             "\" has \"environment\": \"Production\", not one of \"production\" and \"sandbox\" (set "
             "\"environment\" to \"sandbox\" for the sandbox platform)"},
        {{"--config", unnamed},
         "qavo-host: the config file \"" + unnamed +
             "\" has no \"environment\", not one of \"production\" and \"sandbox\" (set \"environment\" to "
             "\"sandbox\" for the sandbox platform)"},
        {{"--script", "/nonexistent/session.js"},
         "qavo-host: cannot read the script \"/nonexistent/session.js\" (check the path given to --script)"},
    };
    for (const auto& failure : failures) {
        const auto run = RunHost(failure.args);
        EXPECT_EQ(run.code, 1) << Dump(failure.args);
        // The newline at the end pins the end of the message, while other output may come before
        // or after it.
        EXPECT_NE(run.output.find(failure.line + "\n"), std::string::npos) << run.output;
    }
}

// What the sandbox's inspector holds, once it has `count` events of the host's (message, reply).
json InspectorEvents(const std::string& base, std::size_t count) {
    // Polls until enough events have arrived. After 100 rounds it returns what it has, possibly
    // fewer, and the caller checks the size.
    httplib::Client client(base);
    json events = json::array();
    for (int i = 0; i < 100; ++i) {
        if (const auto answer = client.Get("/api/inspector/events"); answer && answer->status == 200) {
            const json kept = json::parse(answer->body);
            // Each answer holds the events kept so far, not just new ones, so the list is rebuilt;
            // appending would count the first ones again.
            events = json::array();
            for (const auto& event : kept["events"]) {
                // Calls to the platform are traced as events too; left in, they would upset the
                // positions the test reads.
                if (event["kind"] != "platform") {
                    events.push_back(event);
                }
            }
            if (events.size() >= count) {
                break;
            }
        }
        std::this_thread::sleep_for(100ms);  // the feed posts from its own thread
    }
    return events;
}

TEST(HostInspector, PageTrafficReachesTheInspectorOfAnEmbeddedOrAGivenSandbox) {
    // The separate sandbox runs through both passes but is used only in the second, so its
    // inspector sees one host's traffic.
    auto given = StartSandbox();
    for (const bool embedded : {true, false}) {
        SCOPED_TRACE(embedded ? "embedded sandbox" : "--platform");
        std::vector<std::string> args{"--control", "--exit-after", "60"};
        if (!embedded) {
            args.insert(args.end(), {"--platform", given->BaseUrl()});
        }
        E2e::HostProcess host(args);
        std::string base = given->BaseUrl();
        if (embedded) {
            const auto line = host.WaitForLine("[host] sandbox ");
            ASSERT_TRUE(line) << Dump(host.Lines());
            base = host.Lines()[*line].substr(std::string("[host] sandbox ").size());
        }
        ASSERT_TRUE(host.WaitForLine("[page] finished 200 ")) << Dump(host.Lines());
        EXPECT_TRUE(host.WaitForLine("[host] inspector " + base + "/inspector", 0, 1s));
        // A function expression in brackets; each use appends its argument, as in "('qavoLogin')",
        // to call it. What rec receives lands in window.got.
        const std::string send =
            "(function (method) { var f = document.createElement('iframe'); f.style.display = 'none';"
            " f.src = 'webpane://qavo?method=' + method + '&params=' + encodeURIComponent('{\"callback\":\"rec\"}');"
            " window.rec = function (a) { window.got = a; }; document.body.appendChild(f); return 'sent'; })";
        ASSERT_TRUE(host.Eval(send + "('qavoLogin')"));
        // The second message waits for the first one's reply. That fixes the order as message,
        // reply, message, which the indexes 0 to 2 below depend on.
        ASSERT_TRUE(host.WaitForLine("[page] reply", 0, 20s)) << Dump(host.Lines());
        ASSERT_TRUE(host.Eval(send + "('qavoNoSuchMethod')"));
        const json events = InspectorEvents(base, 3);
        ASSERT_EQ(events.size(), 3u) << events.dump();

        EXPECT_EQ(events[0]["kind"], "message");
        EXPECT_EQ(events[0]["method"], "qavoLogin");
        EXPECT_EQ(events[0]["params"], json({{"callback", "rec"}}));
        EXPECT_EQ(events[0]["accepted"], true);
        EXPECT_EQ(events[1]["kind"], "reply");
        EXPECT_EQ(events[1]["id"], events[0]["id"]);
        EXPECT_EQ(events[1]["callback"], "rec");
        EXPECT_EQ(events[1]["reply"]["success"], true);
        // The inspector shows an empty token although the page got a real one, as the last lines
        // of the loop confirm.
        EXPECT_EQ(events[1]["reply"]["token"], "");
        EXPECT_GE(events[1]["elapsedMs"].get<double>(), 0.0);
        EXPECT_EQ(events[2]["method"], "qavoNoSuchMethod");
        EXPECT_EQ(events[2]["accepted"], false);
        EXPECT_FALSE(events[2].value("reason", "").empty()) << events[2].dump();

        const auto token = json::parse(host.Eval("window.got").value_or("{}")).value("token", "");
        ASSERT_FALSE(token.empty());
        // The whole list is searched as text, so the token may not turn up in another field
        // either.
        EXPECT_EQ(events.dump().find(token), std::string::npos);
    }
}

}  // namespace

// What the SDK was asked for a page message, and what it answered, shows in the inspector under
// that message's id: with the embedded sandbox as the platform and with the scripted one.
TEST(HostInspector, PlatformCallsShowUnderTheMessageThatCausedThem) {
    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "--platform scripted" : "embedded sandbox");
        std::vector<std::string> args{"--control", "--auto-confirm", "--exit-after", "90"};
        if (scripted) {
            args.insert(args.end(), {"--platform", "scripted"});
        }
        E2e::HostProcess host(args);
        // Even with the scripted platform the host prints a sandbox line; there the sandbox still
        // holds the inspector read below.
        const auto line = host.WaitForLine("[host] sandbox ");
        ASSERT_TRUE(line) << Dump(host.Lines());
        const std::string base = host.Lines()[*line].substr(std::string("[host] sandbox ").size());
        ASSERT_TRUE(host.WaitForLine("[page] finished 200 ")) << Dump(host.Lines());
        // The parameters are dumped twice: {"callback":"rec"} becomes JSON text, then that text
        // becomes a quoted and escaped string literal that can stand in the script.
        const auto send = [&](const std::string& method, const json& params) {
            return host.Eval("(function () { var f = document.createElement('iframe'); f.style.display = 'none';"
                             " f.src = 'webpane://qavo?method=" + method + "&params=' + encodeURIComponent(" +
                             json(params.dump()).dump() +
                             "); window.rec = function (a) { window.got = a; }; document.body.appendChild(f);"
                             " return 'sent'; })()");
        };
        ASSERT_TRUE(send("qavoLogin", {{"callback", "rec"}}));
        ASSERT_TRUE(host.WaitForLine("[page] reply", 0, 20s)) << Dump(host.Lines());
        // Has to be read before the payment is sent, because its reply goes to the same rec and
        // overwrites window.got.
        const auto token = json::parse(host.Eval("window.got").value_or("{}")).value("token", "");
        ASSERT_FALSE(token.empty());
        ASSERT_TRUE(send("qavoPay", {{"callback", "rec"},
                                     {"orderId", "trace-1"},
                                     {"item", {{"itemId", "gem"}, {"itemName", "Gem"}, {"unitPrice", 1},
                                               {"quantity", 1}}}}));

        // The SDK's rows by the message they belong to, as "call: detail"; the sandbox's own
        // rows name another source.
        std::map<std::string, std::uint64_t> ids;
        // Keyed by message id; `ids` leads from a method to its id, so rows[ids["qavoPay"]] lists
        // what the payment caused.
        std::map<std::uint64_t, std::vector<std::string>> rows;
        json kept;
        httplib::Client client(base);
        for (int i = 0; i < 150; ++i) {
            if (const auto answer = client.Get("/api/inspector/events"); answer && answer->status == 200) {
                kept = json::parse(answer->body)["events"];
                // Each answer repeats the earlier events, so the rows start afresh; an id is
                // simply assigned again.
                rows.clear();
                for (const auto& event : kept) {
                    if (event["kind"] == "message" && event["accepted"] == true) {
                        ids[event["method"]] = event["id"];
                    } else if (event["kind"] == "platform" && event["id"].is_number() &&
                               event.value("source", "sdk") == "sdk") {
                        // An event without a source counts as the SDK's. One whose id is not a
                        // number belongs to no message and is skipped.
                        rows[event["id"]].push_back(event["call"].get<std::string>() + ": " +
                                                    event["detail"].get<std::string>());
                    }
                }
                const auto pay = ids.find("qavoPay");
                // Three rows are expected for the payment: the call, its answer and the opening of
                // the payment page. Before the message has any row, the lookup just adds an empty
                // list.
                if (pay != ids.end() && rows[pay->second].size() >= 3) {
                    break;
                }
            }
            std::this_thread::sleep_for(100ms);  // the feed posts in real time
        }
        // If the loop ran out, the lookups below would quietly create entries, so the ids are
        // checked first.
        ASSERT_TRUE(ids.count("qavoLogin") && ids.count("qavoPay")) << kept.dump();
        const auto& login = rows[ids["qavoLogin"]];
        // Adding to a std::map leaves references to its other elements valid, so `login` survives
        // this lookup.
        const auto& pay = rows[ids["qavoPay"]];
        const auto has = [](const std::vector<std::string>& found, const std::string& prefix) {
            return std::any_of(found.begin(), found.end(),
                               [&](const std::string& row) { return row.rfind(prefix, 0) == 0; });
        };
        EXPECT_TRUE(has(login, "login: login()")) << Dump(login);
        EXPECT_TRUE(has(login, "login: login answered onSuccess(token=\"<redacted>\", newUserInSerivce=")) << Dump(login);
        EXPECT_TRUE(has(pay, "pay: pay(paymentData={\"orderId\":\"trace-1\",")) << Dump(pay);
        EXPECT_TRUE(has(pay, "pay: pay answered onCallback(statusCode=200, ")) << Dump(pay);
        // Opened from the pay answer, after the message's handling: still the payment's message.
        EXPECT_TRUE(has(pay, "openPaymentURL: openPaymentURL(url=\"http://127.0.0.1:")) << Dump(pay);

        // Searches the last answer in full, the sandbox's own rows included, for the token the
        // page received.
        EXPECT_EQ(kept.dump().find(token), std::string::npos);
    }
}
