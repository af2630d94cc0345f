// What the host takes from a game page that holds a third-party frame, over both web view
// backends: nothing the frame sends, however it borrows the page's origin; no link it opens;
// no line that reads as the host's. The page's own messages still work.
#include "E2eSupport.h"
#include "HostProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <thread>

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using E2e::Dump;
using E2e::StartSandbox;

std::vector<std::string> HostArgs(const std::string& platform, const std::string& portal) {
    std::vector<std::string> args{"--platform", platform, "--portal", portal, "--control", "--exit-after", "120"};
    if (const char* backend = std::getenv("QAVO_E2E_BACKEND"); backend != nullptr && *backend != '\0') {
        args.insert(args.end(), {"--backend", backend});
    }
    return args;
}

std::size_t CountLinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

// Waits until `count` lines start with `prefix`; the frames load in real time.
bool WaitForLines(E2e::HostProcess& host, const std::string& prefix, std::size_t count,
                  std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (CountLinesStartingWith(host.Lines(), prefix) < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

json Replies(E2e::HostProcess& host) {
    return json::parse(host.Eval("JSON.stringify(window.replies)").value_or("[]"));
}

// The page's own login through qavo-bridge.js, with its key: answered.
void ExpectThePagesOwnLoginAnswered(E2e::HostProcess& host) {
    ASSERT_TRUE(
        host.Eval("window.replies = []; qavoBridge.login().then(function (r) { window.replies.push({ to: 'bridge', "
                  "arg: r }); }); 'sent'"));
    json replies = json::array();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (replies.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);  // the platform answers in real time
        replies = Replies(host);
    }
    ASSERT_EQ(replies.size(), 1u) << replies.dump() << Dump(host.Lines());
    EXPECT_EQ(replies[0]["to"], "bridge");
    EXPECT_EQ(replies[0]["arg"]["success"], true) << replies.dump();
}

const char* const UNVOUCHED =
    "[page] refused: message the view cannot vouch for as the page's own (from a frame inside the page or a new "
    "window, or without the page's key while the page holds a frame of another origin)";

TEST(AdmissionSafety, AForeignFramesAboutBlankChainIsRefusedAndThePagesOwnKeyStillSpeaks) {
    auto sandbox = StartSandbox();
    const std::string page = sandbox->BaseUrl() + "/e2e/admit-game.html?attack=chain";
    E2e::HostProcess host(HostArgs(sandbox->BaseUrl(), page));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page)) << Dump(host.Lines());
    // The record, the external link and the login, each refused.
    EXPECT_TRUE(WaitForLines(host, UNVOUCHED, 3, 20s)) << Dump(host.Lines());
    std::this_thread::sleep_for(1s);  // a late acceptance or reply would show here
    const auto lines = host.Lines();
    EXPECT_EQ(CountLinesStartingWith(lines, UNVOUCHED), 3u) << Dump(lines);
    EXPECT_EQ(CountLinesStartingWith(lines, "[page] message"), 0u) << Dump(lines);
    EXPECT_EQ(CountLinesStartingWith(lines, "[host] open-url"), 0u) << Dump(lines);
    EXPECT_EQ(Replies(host), json::array()) << "no reply reached the frame's callback";

    // A page holding such a frame speaks only with its key: without it, refused; with it, heard.
    const std::size_t from = host.LineCount();
    ASSERT_TRUE(host.Eval("location.href = 'webpane://qavo?method=qavoRecordLogin'; 'sent'"));
    EXPECT_TRUE(host.WaitForLine(UNVOUCHED, from, 10s)) << Dump(host.Lines());
    ExpectThePagesOwnLoginAnswered(host);
}

TEST(AdmissionSafety, SystemLinksAndConsoleLinesFromAForeignFrameDoNothing) {
    auto sandbox = StartSandbox();
    const std::string page = sandbox->BaseUrl() + "/e2e/admit-game.html?attack=links";
    E2e::HostProcess host(HostArgs(sandbox->BaseUrl(), page));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page)) << Dump(host.Lines());
    const std::string refusedLink = "[page] refused: link \"";
    EXPECT_TRUE(WaitForLines(host, refusedLink, 300, 30s)) << CountLinesStartingWith(host.Lines(), refusedLink);
    std::this_thread::sleep_for(1s);  // a late open would show here
    const auto lines = host.Lines();
    EXPECT_EQ(CountLinesStartingWith(lines, "[host] open-url"), 0u) << Dump(lines);
    // The frame's console line: one line, naming the frame's origin.
    const std::string foreignOrigin = std::regex_replace(sandbox->BaseUrl(), std::regex("127\\.0\\.0\\.1"), "localhost");
    const auto forged = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("[console] log (from a frame", 0) == 0;
    });
    ASSERT_NE(forged, lines.end()) << Dump(lines);
    EXPECT_NE(forged->find("of " + foreignOrigin + ") ad\\n[page] message qavoLogin {}"), std::string::npos) << *forged;
    EXPECT_EQ(CountLinesStartingWith(lines, "[page] message"), 0u) << Dump(lines);
}

// The page's own console line with line breaks in it prints as one line; no line of it can pass
// for the host's.
TEST(AdmissionSafety, AConsoleMessageWithLineBreaksPrintsOneEscapedLine) {
    auto sandbox = StartSandbox();
    const std::string page = sandbox->BaseUrl() + "/e2e/bridge.html";
    E2e::HostProcess host(HostArgs(sandbox->BaseUrl(), page));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page)) << Dump(host.Lines());
    const std::size_t from = host.LineCount();
    ASSERT_TRUE(host.Eval("console.log('a\\n[page] message qavoLogin {}\\r\\n[autoplay] passed\\u001b[2J'); 'logged'"));
    EXPECT_TRUE(
        host.WaitForLine(R"([console] log a\n[page] message qavoLogin {}\r\n[autoplay] passed\u001b[2J)", from, 10s))
        << Dump(host.Lines());
    std::this_thread::sleep_for(500ms);
    const auto lines = host.Lines();
    EXPECT_EQ(CountLinesStartingWith(lines, "[page] message"), 0u) << Dump(lines);
    EXPECT_EQ(CountLinesStartingWith(lines, "[autoplay]"), 0u) << Dump(lines);
    // The page's raw keyless message from its top document still speaks: it holds no other frame.
    ASSERT_TRUE(host.Eval("location.href = 'webpane://qavo?method=qavoRecordLogin'; 'sent'"));
    EXPECT_TRUE(host.WaitForLine("[page] message qavoRecordLogin", from, 10s)) << Dump(host.Lines());
}

// The page's own link opens on the player's gesture (WebKit counts the host's evaluation as
// one) and not when a script alone navigates, long after any gesture.
TEST(AdmissionSafety, ThePagesOwnLinkNeedsAGesture) {
    auto sandbox = StartSandbox();
    const std::string page = sandbox->BaseUrl() + "/e2e/bridge.html";
    E2e::HostProcess host(HostArgs(sandbox->BaseUrl(), page));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page)) << Dump(host.Lines());
    const std::size_t from = host.LineCount();
    ASSERT_TRUE(host.Eval("setTimeout(function () { location.href = 'mailto:late@game.test'; }, 3000); 'later'"));
    EXPECT_TRUE(host.WaitForLine(
        "[page] refused: link \"mailto:late@game.test\" without a tap or key press of the player (open links only on "
        "the player's tap or key press)",
        from, 15s))
        << Dump(host.Lines());
    EXPECT_FALSE(host.WaitForLine("[host] open-url", from, 0s)) << Dump(host.Lines());
    ASSERT_TRUE(host.Eval("location.href = 'mailto:now@game.test'; 'now'"));
    EXPECT_TRUE(host.WaitForLine("[host] open-url mailto:now@game.test", from, 10s)) << Dump(host.Lines());
}

}  // namespace
