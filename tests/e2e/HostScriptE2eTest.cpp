// Unattended runs of the host, as CI runs them: a script in the game's page and its verdict, and
// the exit codes and lines that say why a run ended.
#include "E2eSupport.h"
#include "HostProcess.h"

#include "testing/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using E2e::Dump;
using E2e::SOURCE;
using TestSupport::TempFolder;

struct Finished {
    int code = -1;
    std::vector<std::string> lines;
};

// Runs the host on the sample game to its end, with the web view backend CTest names
// (QAVO_E2E_BACKEND) if any.
Finished RunHost(std::vector<std::string> args) {
    args.insert(args.end(), {"--web-root", SOURCE + "/web"});
    // A variable set to an empty string counts as unset, so the host is not handed --backend with
    // an empty value.
    if (const char* backend = std::getenv("QAVO_E2E_BACKEND"); backend != nullptr && *backend != '\0') {
        args.insert(args.end(), {"--backend", backend});
    }
    E2e::HostProcess host(args);
    Finished result;
    // An absent result means the host was still running after two minutes. It becomes -1, which
    // equals none of the codes the tests expect (0, 1 and 3), so a hang shows up as a failed
    // comparison.
    result.code = host.Wait(120s).value_or(-1);
    result.lines = host.Lines();
    return result;
}

bool HasLine(const Finished& run, const std::string& line) {
    return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

bool HasLineStarting(const Finished& run, const std::string& prefix) {
    return std::any_of(run.lines.begin(), run.lines.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// Returns the path in the form --script takes. A second call with the same name replaces the file,
// which the table of failing scripts relies on.
std::string WriteScript(const TempFolder& folder, const std::string& name, const std::string& source) {
    const auto file = folder.Path() / name;
    // The stream is a temporary, destroyed at the end of this statement; the source is therefore
    // flushed and closed before the host opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << source;
    return file.string();
}

// A loopback socket that listens and never answers: a page from it never finishes loading.
class SilentServer {
public:
    SilentServer() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0 from the value initialization, which asks the kernel to pick a free one
        // at bind.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Connections complete in the kernel's queue without an accept call, so a browser
        // connects, sends its request and then waits for a reply.
        listen(m_fd, 16);
        socklen_t length = sizeof address;
        // Only after bind does the socket have its real port; getsockname reads it back, and ntohs
        // turns it into the host's byte order for use in a URL.
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    // The object owns the descriptor. Copying is deleted because a second owner would close the
    // same number again, possibly after it was reused.
    ~SilentServer() { close(m_fd); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

TEST(HostScript, ASessionThatSaysSoPassesWithCodeZero) {
    const TempFolder folder("qavo-script-");
    // The game's own button, the page message it sends, the badge it updates and a bridge call.
    const auto script = WriteScript(folder, "login.js", R"JS(
await qavo.waitFor('#player');
qavo.click('[data-op=login]');
const message = await qavo.waitForMessage('qavoLogin', { timeoutMs: 20000 });
qavo.log('message ' + message.method + ' ' + typeof message.params.callback);
await qavo.waitFor('#player[data-state=in]', { timeoutMs: 20000 });
await qavo.bridge.recordLogin();
qavo.assert(window.gameSDK.state().signedIn, 'the game does not know the player signed in');
qavo.done(true, 'signed in as ' + document.getElementById('player').textContent);
)JS");
    const auto run = RunHost({"--script", script, "--exit-after", "60"});
    EXPECT_EQ(run.code, 0) << Dump(run.lines);
    EXPECT_TRUE(HasLine(run, "[script] message qavoLogin string")) << Dump(run.lines);
    EXPECT_TRUE(HasLineStarting(run, "[script] passed: signed in as ")) << Dump(run.lines);
}

// The README's quick-start game as a developer copies it, with its bridge beside it, and a CI
// script that logs in and pays through its buttons.
std::string QuickStartGame(const TempFolder& game) {
    // Builds the game in the given folder and returns the path of its script. The page is cut out
    // of the README at run time, so an edit there that breaks the example fails the tests that use
    // it.
    std::ifstream readmeFile(SOURCE + "/README.md", std::ios::binary);
    const std::string readme((std::istreambuf_iterator<char>(readmeFile)), std::istreambuf_iterator<char>());
    const auto start = readme.find("```html\n");
    // The opening fence with its newline is 8 characters. If it was not found, start + 8 wraps
    // round to 7 and this search is meaningless, but the check below throws before either position
    // is used.
    const auto end = readme.find("```", start + 8);
    if (start == std::string::npos || end == std::string::npos) {
        throw std::runtime_error("the README has no quick-start page");
    }
    // With the opening fence at 100 and the closing one at 500, this takes 392 characters from
    // 108: the page without either fence.
    std::ofstream(game.Path() / "index.html", std::ios::binary) << readme.substr(start + 8, end - start - 8);
    std::filesystem::copy_file(SOURCE + "/web/qavo-bridge.js", game.Path() / "qavo-bridge.js");
    return WriteScript(game, "buy.js", R"JS(
qavo.click('#login');
await qavo.waitFor(() => document.getElementById('log').textContent.includes('signed in'), { timeoutMs: 20000 });
qavo.click('#buy');
await qavo.waitFor(() => document.getElementById('log').textContent.includes('paymentId'), { timeoutMs: 60000 });
qavo.done(true, document.getElementById('log').textContent.trim().split('\n').length + ' replies');
)JS");
}

// The script's own waits add up to at most 80 seconds, 20 for the login and 60 for the payment,
// which leaves room before --exit-after ends the run at 90.
TEST(HostScript, TheReadmeQuickStartGameLogsInAndPaysInTheHost) {
    const TempFolder game("qavo-quick-");
    const auto script = QuickStartGame(game);
    const auto run =
        RunHost({"--serve", game.Path().string(), "--auto-confirm", "--script", script, "--exit-after", "90"});
    EXPECT_EQ(run.code, 0) << Dump(run.lines);
    // The page's log holds one line for each reply, so after the login and the payment the script
    // counts 2.
    EXPECT_TRUE(HasLine(run, "[script] passed: 2 replies")) << Dump(run.lines);
}

// A session recorded, run again against its recording, and against one whose pay reply and
// platform pay answer were changed: ids, times and the sandbox's port differ every run and are
// not differences.
TEST(HostRecording, ASessionAgreesWithItsRecordingAndAChangedReplyIsADifference) {
    const TempFolder game("qavo-quick-");
    const auto script = QuickStartGame(game);
    const std::string recording = (game.Path() / "session.jsonl").string();
    const std::vector<std::string> session{
        "--serve", game.Path().string(), "--auto-confirm", "--script", script, "--exit-after", "90"};
    auto args = session;
    args.insert(args.end(), {"--record", recording});
    const auto recorded = RunHost(args);
    ASSERT_EQ(recorded.code, 0) << Dump(recorded.lines);
    // Two messages, their replies, and the platform SDK's calls and answers behind them.
    ASSERT_TRUE(HasLine(recorded, "[host] recorded 10 lines to " + recording)) << Dump(recorded.lines);

    // Starting from the shared arguments again drops --record; this run reads the recording.
    args = session;
    args.insert(args.end(), {"--expect", recording});
    const auto again = RunHost(args);
    EXPECT_EQ(again.code, 0) << Dump(again.lines);
    EXPECT_TRUE(HasLine(again, "[expect] passed: 10 lines as recorded")) << Dump(again.lines);

    std::ifstream in(recording, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The orderId right after success ties the match to the payment's reply, the one the expected
    // difference below names.
    const std::string paid = R"("reply":{"success":true,"orderId")";
    const auto at = text.find(paid);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, paid.size(), R"("reply":{"success":false,"orderId")");
    const std::string answered = R"("result":{"statusCode":200)";
    const auto answer = text.find(answered);
    ASSERT_NE(answer, std::string::npos) << text;
    text.replace(answer, answered.size(), R"("result":{"statusCode":201)");
    std::ofstream(recording, std::ios::binary | std::ios::trunc) << text;
    const auto changed = RunHost(args);
    // The session is unchanged and would pass on its own; the code 1 comes from the two edits. In
    // each line the live value comes first: the run got true, the edited recording says false.
    EXPECT_EQ(changed.code, 1) << Dump(changed.lines);
    EXPECT_TRUE(HasLine(changed, "[expect] qavoPay #1 reply: /reply/success is true, the recording has false"))
        << Dump(changed.lines);
    EXPECT_TRUE(HasLine(changed, "[expect] qavoPay #2 platform pay: /data/result/statusCode is 200, the recording has 201"))
        << Dump(changed.lines);
    EXPECT_TRUE(HasLine(changed, "[expect] failed: 2 differences from " + recording)) << Dump(changed.lines);
}

// Each case ends a script in a different way: a failed assertion, an explicit verdict, a timeout,
// a bad selector, a plain return, a syntax error, a reload and a script that never settles. All
// must give code 1 and a reason.
TEST(HostScript, ASessionThatFailsEndsWithItsReasonAndCodeOne) {
    const TempFolder folder("qavo-script-");
    const struct {
        std::string source;
        std::string line;  // the whole line, or its start when it ends with "..."
    } cases[] = {
        {"qavo.assert(window.gameSDK.state().gems > 0, 'no gems before paying');",
         "[script] failed: no gems before paying"},
        {"qavo.done(false, 'the shop is closed'); qavo.done(true, 'too late');", "[script] failed: the shop is closed"},
        {"await qavo.waitFor('#nothing', { timeoutMs: 300 });",
         "[script] failed: waitFor #nothing timed out after 300 ms"},
        {"qavo.click('#nothing');", "[script] failed: click: nothing matches #nothing"},
        {"qavo.log('looked around');", "[script] failed: the script returned without calling qavo.done(ok, detail)"},
        {"this is not (javascript", "[script] failed: the script does not compile: ..."},
        {"location.reload(); await new Promise(() => {});",
         "[script] failed: the page was left before the script finished"},
        {"await new Promise(() => {});", "[script] failed: no verdict before the time was up"},
    };
    for (const auto& failure : cases) {
        const auto script = WriteScript(folder, "failing.js", failure.source);
        // The last case depends on this limit: its promise never resolves, so the verdict can only
        // come from the 15 seconds running out.
        const auto run = RunHost({"--script", script, "--exit-after", "15"});
        EXPECT_EQ(run.code, 1) << failure.source << "\n" << Dump(run.lines);
        // A case that ends in three dots is compared by its start, since the engine words its own
        // syntax error. For the compile case the dots are cut and "[script] failed: the script
        // does not compile: " remains.
        const bool prefix = failure.line.size() > 3 && failure.line.substr(failure.line.size() - 3) == "...";
        EXPECT_TRUE(prefix ? HasLineStarting(run, failure.line.substr(0, failure.line.size() - 3))
                           : HasLine(run, failure.line))
            << failure.source << "\n"
            << Dump(run.lines);
        EXPECT_FALSE(HasLineStarting(run, "[script] passed")) << failure.source;
    }
}

TEST(HostExitCodes, APortalThatCannotLoadEndsAnUnattendedRunWithCodeThree) {
    const TempFolder folder("qavo-script-");
    // This script would pass at once if it ran, so a passing line would mean that some page was
    // loaded.
    const auto script = WriteScript(folder, "pass.js", "qavo.done(true, 'never here');");
    const std::string portal = "http://127.0.0.1:" + std::to_string(E2e::ClosedPort()) + "/index.html";
    // Three ways to run unattended. Two give no time limit of their own; if such a host did not
    // quit by itself, RunHost would report -1 after its wait.
    const std::vector<std::string> modes[] = {
        {"--exit-after", "60"},
        {"--autoplay"},
        {"--script", script},
    };
    for (const auto& mode : modes) {
        std::vector<std::string> args{"--portal", portal};
        args.insert(args.end(), mode.begin(), mode.end());
        const auto run = RunHost(args);
        EXPECT_EQ(run.code, 3) << Dump(mode) << Dump(run.lines);
        EXPECT_TRUE(HasLine(run, "[host] the portal could not be loaded")) << Dump(run.lines);
        EXPECT_FALSE(HasLineStarting(run, "[script] passed")) << Dump(run.lines);
    }
}

TEST(HostControl, EvalBeforeThePageHasLoadedAndTheEndOfInputSaySo) {
    // Declared outside the block, so the server outlives both hosts and the portal stays
    // unanswered throughout.
    const SilentServer silent;
    const std::string portal = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/index.html";
    {
        E2e::HostProcess host({"--portal", portal, "--web-root", SOURCE + "/web", "--control", "--exit-after", "60"});
        ASSERT_TRUE(host.WaitForLine("[host] portal ")) << Dump(host.Lines());
        // The game view comes with the app's first frames; until then there is no page at all.
        std::string answer;
        for (int i = 0; i < 100; ++i) {
            // Taken anew before each command; otherwise the wait would find the first answer
            // again.
            const std::size_t from = host.LineCount();
            host.Send("eval 1 + 1");
            // The prefix matches both "[control] eval " and "[control] eval-error", so a refusal
            // ends the wait as well. HostProcess::Eval is no use here, as it drops the error's
            // wording.
            const auto line = host.WaitForLine("[control] eval", from, 10s);
            ASSERT_TRUE(line) << Dump(host.Lines());
            answer = host.Lines()[*line];
            if (answer != "[control] eval-error no page") {
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_EQ(answer, "[control] eval-error the page has not finished loading") << Dump(host.Lines());
    }
    // Standard input at its end: the host says why it quits.
    TestSupport::ChildProcess host({"/bin/sh", "-c", "exec \"$0\" \"$@\" </dev/null", QAVO_HOST_BINARY, "--portal",
                                    portal, "--web-root", SOURCE + "/web", "--control", "--exit-after", "60"});
    // The shell replaces itself with the host through exec, so this is the host's own exit code.
    // An absent result does not equal 0 either, which makes a timeout fail here.
    EXPECT_EQ(host.Wait(60s), 0);
    const auto lines = host.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[control] end of input, quitting"), lines.end()) << Dump(lines);
}

// A missing script and one from a server that is not there: each a line, neither a page error.
TEST(HostPageLines, ASubResourceThatFailsOrAnswers404IsALine) {
    const TempFolder game("qavo-resources-");
    const std::string closed = "http://127.0.0.1:" + std::to_string(E2e::ClosedPort()) + "/gone.js";
    std::ofstream(game.Path() / "index.html", std::ios::binary)
        << "<!doctype html><meta charset=\"utf-8\"><title>resources</title>"
           "<script src=\"missing.js\"></script><script src=\"" +
               closed + "\"></script><p>still here</p>";
    // The paragraph stands after both script tags, so finding it shows that parsing went on past
    // the two failures.
    const auto script = WriteScript(game, "check.js", "qavo.done(document.querySelector('p') !== null, 'shown');");
    const auto run = RunHost({"--serve", game.Path().string(), "--script", script, "--exit-after", "60"});
    EXPECT_EQ(run.code, 0) << Dump(run.lines);
    EXPECT_TRUE(HasLine(run, "[script] passed: shown")) << Dump(run.lines);
    const auto missing = std::find_if(run.lines.begin(), run.lines.end(), [](const std::string& line) {
        return line.rfind("[page] error 404 http://127.0.0.1:", 0) == 0 && line.ends_with("/serve/missing.js");
    });
    EXPECT_NE(missing, run.lines.end()) << Dump(run.lines);
    EXPECT_TRUE(HasLineStarting(run, "[page] error failed " + closed + " (")) << Dump(run.lines);
    // A failed script must not be treated like a failed page: neither the portal's error line nor
    // a dialog may appear.
    EXPECT_FALSE(HasLine(run, "[host] the portal could not be loaded")) << Dump(run.lines);
    EXPECT_FALSE(HasLineStarting(run, "[android] dialog")) << Dump(run.lines);
}

// The embedded sandbox set up from the host's command line, as a game's CI needs it: a known
// webhook secret, payments that confirm themselves, a fault, a game server's host.
TEST(HostSandboxOptions, ReachTheEmbeddedSandboxAndTheSecretIsPrinted) {
    const TempFolder folder("qavo-script-");
    const auto script = WriteScript(folder, "pay.js", R"JS(
await qavo.waitFor(() => window.QavoAutoplay);
await qavo.bridge.login();
const paid = await qavo.bridge.pay(QavoAutoplay.sampleOrder(Date.now()), { timeoutMs: 60000 });
qavo.log('paid ' + paid.paymentId);
const logout = await qavo.bridge.logout().then(() => 'answered', (error) => 'failed');
qavo.log('logout ' + logout);
await new Promise(() => {});
)JS");
    // The script ends in a promise that never resolves. That keeps the host and its sandbox up
    // while the test asks the sandbox for its status.
    E2e::HostProcess host({"--web-root", SOURCE + "/web", "--script", script, "--control", "--exit-after", "90",
                           "--webhook-secret", "ci-secret", "--auto-confirm", "--fault=logout:status=503",
                           "--callback-host", "game.test"});
    ASSERT_TRUE(host.WaitForLine("[host] webhook secret ci-secret", 0, 60s)) << Dump(host.Lines());
    const auto sandboxLine = host.WaitForLine("[host] sandbox http://127.0.0.1:");
    ASSERT_TRUE(sandboxLine);
    const std::string base = host.Lines()[*sandboxLine].substr(std::string("[host] sandbox ").size());
    // The logout is the script's last step before it idles, so by now the payment has been
    // answered. Asking for the status earlier could find no payment yet.
    ASSERT_TRUE(host.WaitForLine("[script] logout failed", 0, 60s)) << Dump(host.Lines());

    httplib::Client client(base);
    const auto answer = client.Get("/api/status");
    ASSERT_TRUE(answer);
    const auto status = nlohmann::json::parse(answer->body);
    EXPECT_EQ(status["webhookSecret"], "ci-secret");
    EXPECT_EQ(status["autoConfirm"], true);
    EXPECT_EQ(status["callbackHosts"], nlohmann::json::array({"game.test"}));
    EXPECT_EQ(status["faults"]["logout"]["status"], 503);
    ASSERT_EQ(status["payments"].size(), 1u) << status.dump();
    EXPECT_EQ(status["payments"][0]["paymentStatus"], 1) << status.dump();  // confirmed
}

TEST(HostSandboxOptions, TheRandomSecretIsTheOneTheSandboxSigns) {
    E2e::HostProcess host({"--web-root", SOURCE + "/web", "--control", "--exit-after", "60"});
    // Both waits search from the first line, so the order in which the host prints the two does
    // not matter.
    const auto secretLine = host.WaitForLine("[host] webhook secret ");
    const auto sandboxLine = host.WaitForLine("[host] sandbox http://127.0.0.1:");
    ASSERT_TRUE(secretLine && sandboxLine) << Dump(host.Lines());
    const std::string secret = host.Lines()[*secretLine].substr(std::string("[host] webhook secret ").size());
    const std::string base = host.Lines()[*sandboxLine].substr(std::string("[host] sandbox ").size());
    httplib::Client client(base);
    const auto answer = client.Get("/api/status");
    ASSERT_TRUE(answer);
    // Needed beside the comparison below, which two empty strings would pass.
    EXPECT_FALSE(secret.empty());
    EXPECT_EQ(nlohmann::json::parse(answer->body)["webhookSecret"], secret);
}

}  // namespace
