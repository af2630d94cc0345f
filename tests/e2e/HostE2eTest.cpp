#include "E2eSupport.h"
#include "HostProcess.h"

#include "sandbox/SandboxServer.h"
#include "tests/standins/sandbox/RawConnection.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <regex>

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using E2e::Dump;
using E2e::SOURCE;
using E2e::StartSandbox;

// The suite runs once per web view backend (CTest sets QAVO_E2E_BACKEND): a behaviour that
// differs between the WebKitGTK backend and the Android one over the stand-in WebView shows.
std::vector<std::string> WithBackend(std::vector<std::string> args) {
    const char* backend = std::getenv("QAVO_E2E_BACKEND");
    if (backend != nullptr && *backend != '\0') {
        args.insert(args.end(), {"--backend", backend});
    }
    return args;
}

std::vector<std::string> HostArgs(const std::string& platform, const std::string& portal) {
    return WithBackend({"--platform", platform, "--portal", portal, "--control", "--exit-after", "120"});
}

// Whether a line starting with `prefix` and holding `part` came after `from`, within `timeout`.
bool WaitForLineWith(E2e::HostProcess& host, const std::string& prefix, const std::string& part, std::size_t from,
                     std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        const auto lines = host.Lines();
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i].rfind(prefix, 0) == 0 && lines[i].find(part) != std::string::npos) {
                return true;
            }
        }
        std::this_thread::sleep_for(100ms);  // the host prints in real time
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// One host serves every page message case: starting WebKit and the JVM takes seconds.
class PageMessages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sandbox = StartSandbox();
        host = std::make_unique<E2e::HostProcess>(HostArgs(sandbox->BaseUrl(), PageUrl()));
        ASSERT_TRUE(host->WaitForLine("[page] finished 200 " + PageUrl())) << Dump(host->Lines());
    }
    static void TearDownTestSuite() {
        host.reset();
        sandbox.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(host) << "the host did not start";
        sandbox->ClearFaults();
        ASSERT_TRUE(host->Eval("window.replies = []; 'cleared'"));
    }

    static std::string PageUrl() { return sandbox->BaseUrl() + "/e2e/bridge.html"; }

    // The replies the page got, once there are `count` of them.
    static std::vector<json> WaitForReplies(std::size_t count, std::chrono::milliseconds timeout = 20s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        json replies = json::array();
        while (std::chrono::steady_clock::now() < deadline) {
            const auto text = host->Eval("JSON.stringify(window.replies)");
            if (text) {
                replies = json::parse(*text);
                if (replies.size() >= count) {
                    break;
                }
            }
            std::this_thread::sleep_for(100ms);  // the page answers in real time
        }
        std::vector<json> out;
        for (const auto& reply : replies) {
            EXPECT_EQ(reply["type"], "string") << "a page callback gets the reply as a JSON text";
            out.push_back(reply["arg"].is_string() ? json::parse(reply["arg"].get<std::string>()) : json());
        }
        return out;
    }

    static void Send(const std::string& method, const json& params) {
        ASSERT_TRUE(host->Eval("send(" + json(method).dump() + ", " + params.dump() + "); 'sent'"));
    }

    static void LogIn() {
        Send("qavoLogin", {{"callback", "rec"}});
        const auto replies = WaitForReplies(1);
        ASSERT_EQ(replies.size(), 1u);
        ASSERT_EQ(replies[0]["success"], true) << replies[0].dump();
        ASSERT_TRUE(host->Eval("window.replies = []; 'cleared'"));
    }

    static inline std::unique_ptr<Sandbox::SandboxServer> sandbox;
    static inline std::unique_ptr<E2e::HostProcess> host;
};

TEST_F(PageMessages, LoginRepliesWithATokenThatNeverReachesTheHostOutput) {
    Send("qavoLogin", {{"callback", "rec"}});
    const auto replies = WaitForReplies(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["success"], true);
    const std::string token = replies[0]["token"];
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{32}"))) << token;
    for (const auto& line : host->Lines()) {
        if (line.rfind("[control] eval", 0) == 0) {
            continue;  // the test's own reading of the page
        }
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

TEST_F(PageMessages, LogoutRepliesWithTheExactJson) {
    LogIn();
    Send("qavoLogout", {{"callback", "rec"}});
    ASSERT_TRUE(WaitForReplies(1).size() == 1);
    EXPECT_EQ(host->Eval("window.replies[0].arg"), R"({"success":true})");
}

TEST_F(PageMessages, PayRepliesCarryTheOrderIdExactlyAsSent) {
    sandbox->SetAutoConfirm(true);
    LogIn();
    const std::vector<std::string> orderIds{"it's mine", "back\\slash \\' both",
                                            "gems \xF0\x9F\x92\x8E \xE5\xAE\x9D\xE7\x9F\xB3",
                                            "line\u2028sep \"quoted\""};
    for (const auto& orderId : orderIds) {
        SCOPED_TRACE(orderId);
        ASSERT_TRUE(host->Eval("window.replies = []; 'cleared'"));
        Send("qavoPay",
             {{"callback", "rec"},
              {"orderId", orderId},
              {"item", {{"itemId", "gem-10"}, {"itemName", "10 gems"}, {"unitPrice", 0.99}, {"quantity", 1}}}});
        const auto replies = WaitForReplies(1, 30s);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0]["success"], true) << replies[0].dump();
        EXPECT_EQ(replies[0]["orderId"], orderId);
        EXPECT_TRUE(std::regex_match(replies[0].value("transactionUrl", ""),
                                     std::regex("http://127\\.0\\.0\\.1:[0-9]+/pay/.+")));
    }
    sandbox->SetAutoConfirm(false);
}

// The payment window follows its payment and every purchase ends. A host of its own, with a
// short wait for the platform's answer to a payment request.
class PaymentWindows : public PageMessages {
protected:
    static constexpr int PAY_TIMEOUT_SECONDS = 3;

    static void SetUpTestSuite() {
        sandbox = StartSandbox();
        auto args = HostArgs(sandbox->BaseUrl(), PageUrl());
        args.insert(args.end(), {"--pay-timeout", std::to_string(PAY_TIMEOUT_SECONDS)});
        host = std::make_unique<E2e::HostProcess>(args);
        ASSERT_TRUE(host->WaitForLine("[page] finished 200 " + PageUrl())) << Dump(host->Lines());
        LogIn();
    }
    void SetUp() override {
        PageMessages::SetUp();
        sandbox->SetAutoConfirm(false);
    }

    static void Pay(const std::string& orderId) {
        Send("qavoPay", {{"callback", "rec"},
                         {"orderId", orderId},
                         {"item", {{"itemId", "gem"}, {"itemName", "Gem"}, {"unitPrice", 1}, {"quantity", 1}}}});
    }

    // The id of the payment whose page opened after line `from`.
    static std::string OpenedPaymentId(std::size_t from) {
        const auto line = host->WaitForLine("[host] payment page opened: ", from, 30s);
        if (!line) {
            ADD_FAILURE() << "no payment page opened" << Dump(host->Lines());
            return {};
        }
        const std::string text = host->Lines()[*line];
        return text.substr(text.rfind("/pay/") + 5);
    }
};

// Settled away from its window: through the sandbox's confirm route, or by auto-confirm switched
// on (as in the dashboard) while the window is open.
TEST_F(PaymentWindows, APaymentSettledElsewhereClosesItsWindowAndThePageGetsItsReply) {
    for (const bool byRoute : {true, false}) {
        SCOPED_TRACE(byRoute ? "POST /pay/<id>/confirm" : "auto-confirm switched on");
        ASSERT_TRUE(host->Eval("window.replies = []; 'cleared'"));
        const std::size_t from = host->Lines().size();
        const std::string orderId = byRoute ? "route-order" : "auto-order";
        Pay(orderId);
        const std::string id = OpenedPaymentId(from);
        ASSERT_FALSE(id.empty());
        EXPECT_TRUE(WaitForReplies(1, 1s).empty()) << "the player is on the payment page";

        if (byRoute) {
            httplib::Client client("127.0.0.1", sandbox->Port());
            const auto confirmed = client.Post(("/pay/" + id + "/confirm").c_str());
            ASSERT_TRUE(confirmed);
            EXPECT_EQ(confirmed->status, 303);
        } else {
            sandbox->SetAutoConfirm(true);
        }
        EXPECT_TRUE(host->WaitForLine("[host] payment page closed: " + id, from, 20s)) << Dump(host->Lines());
        const auto replies = WaitForReplies(1);
        sandbox->SetAutoConfirm(false);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0]["success"], true) << replies[0].dump();
        EXPECT_EQ(replies[0]["orderId"], orderId);
        EXPECT_EQ(replies[0]["paymentId"], id);
    }
}

TEST_F(PaymentWindows, AWindowLeftOpenDoesNotOutliveAReloadAndALaterPurchaseGoesThrough) {
    std::size_t from = host->Lines().size();
    Pay("left-open");
    const std::string first = OpenedPaymentId(from);
    ASSERT_FALSE(first.empty());

    from = host->Lines().size();
    host->Send("reload");
    ASSERT_TRUE(host->WaitForLine("[page] finished 200 " + PageUrl(), from, 30s)) << Dump(host->Lines());
    ASSERT_TRUE(host->Eval("window.replies = []; 'cleared'"));

    sandbox->SetAutoConfirm(true);
    from = host->Lines().size();
    Pay("after-reload");
    const auto replies = WaitForReplies(1, 30s);
    ASSERT_EQ(replies.size(), 1u) << Dump(host->Lines());
    EXPECT_EQ(replies[0]["success"], true) << replies[0].dump();
    EXPECT_EQ(replies[0]["orderId"], "after-reload");
    EXPECT_NE(replies[0].value("paymentId", ""), first);
    EXPECT_TRUE(host->WaitForLine("[host] payment page closed: " + first, 0, 1s)) << "the new page took its place";
}

TEST_F(PaymentWindows, APlatformThatDoesNotAnswerInTimeIsAnsweredAtTheBound) {
    Sandbox::Fault slow;
    slow.delayMs = 20000;
    sandbox->SetFault("payment", slow);
    Pay("slow-order");
    // Well before the platform's delayed answer.
    const auto replies = WaitForReplies(1, std::chrono::seconds(PAY_TIMEOUT_SECONDS + 10));
    sandbox->ClearFaults();
    ASSERT_EQ(replies.size(), 1u) << Dump(host->Lines());
    EXPECT_EQ(replies[0], (json{{"success", false},
                                {"error", "The platform did not answer the payment request"},
                                {"reason", "no answer within 3 seconds"}}));
}

struct FaultCase {
    const char* name;
    Sandbox::Fault fault;
    const char* method;
    json reply;  // exact, or null: a failure whose text is only checked to be there
};

TEST_F(PageMessages, SandboxFaultsReachThePageAsFailureReplies) {
    Sandbox::Fault unavailable;
    unavailable.status = 503;
    Sandbox::Fault malformed;
    malformed.malformed = true;
    Sandbox::Fault dropped;
    dropped.drop = true;
    // The payment case needs a signed-in player, so it goes first, before a login fails.
    LogIn();
    const std::vector<FaultCase> cases{
        {"payment", unavailable, "qavoPay", nullptr},
        {"login", unavailable, "qavoLogin", {{"success", false}, {"message", "HTTP 503"}}},
        {"login", malformed, "qavoLogin", nullptr},
        {"login", dropped, "qavoLogin", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.method);
        sandbox->ClearFaults();
        ASSERT_TRUE(host->Eval("window.replies = []; 'cleared'"));
        sandbox->SetFault(c.name, c.fault);
        json params = {{"callback", "rec"}};
        if (std::string(c.method) == "qavoPay") {
            params["orderId"] = "fault-order";
            params["item"] = {{"itemId", "gem"}, {"unitPrice", 1}, {"quantity", 1}};
        }
        Send(c.method, params);
        const auto replies = WaitForReplies(1, 30s);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0]["success"], false);
        if (!c.reply.is_null()) {
            EXPECT_EQ(replies[0], c.reply);
        } else {
            const char* member = std::string(c.method) == "qavoPay" ? "error" : "message";
            EXPECT_FALSE(replies[0].value(member, "").empty()) << replies[0].dump();
        }
    }
    sandbox->ClearFaults();
}

TEST_F(PageMessages, EveryRefusedMessageSaysWhyAndWhatToDoOnOneLine) {
    const struct {
        const char* method;
        std::string params;
        std::string line;
    } cases[] = {
        {"qavoLogin", R"({"callback":"document.write"})",
         "[page] refused: callback name \"document.write\" of \"qavoLogin\" does not name a function of the page's "
         "own (name a function the page defines, such as onVeylCallback or game.onReply)"},
        {"QavoLogin", "{}",
         "[page] refused: unknown method \"QavoLogin\" (use one of the request names, compared case-sensitively)"},
        {"qavoLogin", "[1]", "[page] refused: params of \"qavoLogin\" are not a JSON object: "},
        {"qavoPay", "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}",
         "[page] refused: params of \"qavoPay\" nest deeper than 64 levels (nest arrays and objects at most 64 "
         "levels deep)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::size_t sent = host->LineCount();
        ASSERT_TRUE(host->Eval("sendText(" + json(c.method).dump() + ", " + json(c.params).dump() + "); 'sent'"));
        EXPECT_TRUE(host->WaitForLine(c.line, sent)) << Dump(host->Lines());
        EXPECT_FALSE(host->WaitForLine("[page] message", sent, 0s)) << Dump(host->Lines());
    }
    // An accepted one, for contrast, and none of the refused got an answer.
    const std::size_t sent = host->LineCount();
    Send("qavoLogin", {{"callback", "rec"}});
    EXPECT_TRUE(host->WaitForLine(R"([page] message qavoLogin {"callback":"rec"} (from )", sent));
    const auto replies = WaitForReplies(1);
    EXPECT_EQ(replies.size(), 1u);
}

// Messages with and without the page's key: the host handles them in the order the page sent them.
TEST_F(PageMessages, MessagesWithAndWithoutThePagesKeyAreHandledInTheOrderSent) {
    const std::size_t sent = host->LineCount();
    ASSERT_TRUE(
        host->Eval("send('qavoRecordRegistration', {}); "
                   "var f = document.createElement('iframe'); f.style.display = 'none'; "
                   "f.src = 'webpane://qavo?method=qavoRecordLogin&params=%7B%7D&frameKey=' + "
                   "window.qavoHost.frameKey; document.body.appendChild(f); 'sent'"));
    ASSERT_TRUE(host->WaitForLine("[page] message qavoRecordLogin", sent)) << Dump(host->Lines());
    const auto first = host->WaitForLine("[page] message qavoRecordRegistration", sent, 1s);
    const auto second = host->WaitForLine("[page] message qavoRecordLogin", sent, 1s);
    ASSERT_TRUE(first && second) << Dump(host->Lines());
    EXPECT_LT(*first, *second) << Dump(host->Lines());
}

TEST_F(PageMessages, TheTrustedPagesOwnLocationMessagesAreAnswered) {
    ASSERT_TRUE(
        host->Eval("location.href = 'webpane://qavo?method=qavoLogin&params=' + "
                   "encodeURIComponent('{\"callback\":\"rec\"}'); 'sent'"));
    const auto replies = WaitForReplies(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["success"], true);
}

TEST_F(PageMessages, TheHostOutlivesHugeAndDeeplyNestedParams) {
    const struct {
        const char* what;
        std::string params;  // a JavaScript expression for the params text
    } cases[] = {
        {"100,000 nested arrays", R"('{"callback":"rec","a":' + '['.repeat(100000) + ']'.repeat(100000) + '}')"},
        {"20 MB", R"('{"callback":"rec","a":"' + 'x'.repeat(20 * 1024 * 1024) + '"}')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t sent = host->LineCount();
        ASSERT_TRUE(host->Eval("sendText('qavoLogin', " + c.params + "); 'sent'"));
        EXPECT_TRUE(host->WaitForLine(R"([page] refused: params of "qavoLogin" )", sent, 30s)) << Dump(host->Lines());
    }
    // Still there, and still answering.
    Send("qavoLogin", {{"callback", "rec"}});
    const auto replies = WaitForReplies(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["success"], true);
}

TEST_F(PageMessages, LinksTheViewCannotShowGoToTheSystemAndAreNoPageError) {
    const std::size_t from = host->LineCount();
    ASSERT_TRUE(host->Eval("location.href = 'mailto:help@game.test?subject=hi'; 'going'"));
    EXPECT_TRUE(host->WaitForLine("[host] open-url mailto:help@game.test?subject=hi", from, 10s))
        << Dump(host->Lines());
    ASSERT_TRUE(host->Eval("location.href = 'intent://scan/#Intent;scheme=zxing;end'; 'going'"));
    // Refused with a warning on the log: an intent URL could start any app's component.
    EXPECT_FALSE(host->WaitForLine("[host] open-url intent:", from, 2s));
    // Nor does a picture or a frame that fails to load make a page error: only the page does.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(E2e::ClosedPort());
    ASSERT_TRUE(
        host->Eval("var i = document.createElement('img'); i.src = '" + nowhere +
                   "/a.png'; document.body.appendChild(i); var f = document.createElement('iframe'); f.src = '" +
                   nowhere + "/f.html'; document.body.appendChild(f); 'added'"));
    // Each may be a line of its own ("[page] error failed URL (why)"), never the page's error.
    EXPECT_FALSE(host->WaitForLine("[android] dialog", from, 2s));
    const auto lines = host->Lines();
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].rfind("[page] error ", 0) == 0) {
            EXPECT_EQ(lines[i].rfind("[page] error failed " + nowhere + "/", 0), 0u) << Dump(lines);
        }
    }
    EXPECT_EQ(host->Eval("location.pathname"), "/e2e/bridge.html") << "the game page stays";
    ASSERT_TRUE(host->Eval("i.remove(); f.remove(); 'removed'"));  // the next cases want a frameless page
}

TEST_F(PageMessages, ThePagesConsoleAndUncaughtErrorsArePrinted) {
    const std::size_t from = host->LineCount();
    ASSERT_TRUE(
        host->Eval("console.log('hello', {a: 1}, 2); console.warn('careful'); "
                   "setTimeout(function () { throw new Error('boom'); }, 0); "
                   "Promise.reject(new TypeError('nope')); 'logged'"));
    EXPECT_TRUE(host->WaitForLine(R"([console] log hello {"a":1} 2)", from, 10s)) << Dump(host->Lines());
    EXPECT_TRUE(host->WaitForLine("[console] warn careful", from, 10s));
    EXPECT_TRUE(host->WaitForLine("[console] error Uncaught Error: boom", from, 10s)) << Dump(host->Lines());
    EXPECT_TRUE(host->WaitForLine("[console] error Unhandled rejection: TypeError: nope", from, 10s));
}

// Runs last in this suite: it leaves and comes back to the trusted page.
TEST_F(PageMessages, AForeignOriginPageGetsNoReply) {
    // Same server, other host name: another origin.
    const std::string foreign = std::regex_replace(PageUrl(), std::regex("127\\.0\\.0\\.1"), "localhost");
    const std::size_t from = host->LineCount();
    ASSERT_TRUE(host->Eval("location.href = " + json(foreign).dump() + "; 'going'"));
    ASSERT_TRUE(host->WaitForLine("[page] finished 200 " + foreign, from));
    ASSERT_TRUE(host->Eval("window.replies = []; 'cleared'"));
    const std::size_t sent = host->LineCount();
    Send("qavoLogin", {{"callback", "rec"}});
    const std::string origin = std::regex_replace(sandbox->BaseUrl(), std::regex("127\\.0\\.0\\.1"), "localhost");
    ASSERT_TRUE(host->WaitForLine(
        "[page] refused: message from untrusted origin " + origin + " (add --trusted-origin " + origin + ")", sent))
        << Dump(host->Lines());
    EXPECT_FALSE(host->WaitForLine("[page] reply", sent, 3s)) << Dump(host->Lines());
    EXPECT_FALSE(host->WaitForLine("[page] message", sent, 0s)) << "a refused message never looks accepted";
    EXPECT_EQ(host->Eval("String(window.replies.length)"), "0");

    const std::size_t back = host->LineCount();
    ASSERT_TRUE(host->Eval("location.href = " + json(PageUrl()).dump() + "; 'going'"));
    ASSERT_TRUE(host->WaitForLine("[page] finished 200 " + PageUrl(), back));
}

// --platform scripted: the SDK stand-in answers the page's login and logout itself, with its
// fixed token instead of one of the sandbox's random ones.
TEST(HostSession, ThePlatformScriptedAnswersThePagesLoginInProcess) {
    const auto sandbox = StartSandbox();
    const std::string page = sandbox->BaseUrl() + "/e2e/bridge.html";
    E2e::HostProcess host(
        WithBackend({"--platform", "scripted", "--portal", page, "--control", "--exit-after", "120"}));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page)) << Dump(host.Lines());
    EXPECT_TRUE(host.WaitForLine("[host] platform scripted ", 0, 1s)) << Dump(host.Lines());
    const std::vector<std::pair<std::string, std::string>> cases{
        {"qavoLogin", R"({"success":true,"token":"5c0a1e5c0a1e5c0a1e5c0a1e5c0a1e00"})"},
        {"qavoLogout", R"({"success":true})"},
    };
    for (const auto& [method, reply] : cases) {
        SCOPED_TRACE(method);
        ASSERT_TRUE(host.Eval("window.replies = []; send(" + json(method).dump() + ", {callback: 'rec'}); 'sent'"));
        std::optional<std::string> got;
        for (int i = 0; i < 100 && (!got || *got == "null"); ++i) {
            std::this_thread::sleep_for(100ms);  // the page answers in real time
            got = host.Eval("window.replies.length ? window.replies[0].arg : null");
        }
        EXPECT_EQ(got, reply);
    }
}

// A resized window is a turned phone: the engine learns the new screen size and the game's
// view fills it, larger and smaller.
TEST(HostSession, AResizedWindowRefitsTheGamesView) {
    const auto sandbox = StartSandbox();
    const std::string page = sandbox->BaseUrl() + "/e2e/bridge.html";
    E2e::HostProcess host(
        WithBackend({"--platform", "scripted", "--portal", page, "--control", "--exit-after", "120"}));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page)) << Dump(host.Lines());
    for (const std::string size : {"900x1100", "640x360"}) {
        SCOPED_TRACE(size);
        const auto x = size.find('x');
        host.Send("resize " + size.substr(0, x) + " " + size.substr(x + 1));
        std::optional<std::string> seen;
        for (int i = 0; i < 100 && seen != size; ++i) {
            std::this_thread::sleep_for(100ms);  // the window and the view change in real time
            seen = host.Eval("window.innerWidth + 'x' + window.innerHeight");
        }
        EXPECT_EQ(seen, size) << Dump(host.Lines());
    }
    EXPECT_TRUE(host.WaitForLine("[control] ok resize", 0, 1s)) << Dump(host.Lines());
}

// The engine's log is read too: a GLib critical is a call GTK or WebKit refused, a fault of ours.
TEST(HostSession, TheSampleGameAutoplaySessionPasses) {
    E2e::HostProcess host(WithBackend({"--autoplay", "--exit-after", "90", "--web-root", SOURCE + "/web"}), {}, true);
    EXPECT_EQ(host.Wait(100s), 0) << Dump(host.Lines());
    EXPECT_TRUE(host.WaitForLine("[autoplay] passed", 0, 1s)) << Dump(host.Lines());
    EXPECT_TRUE(host.WaitForLine("[host] payment page closed", 0, 1s));
    for (const auto& line : host.Lines()) {
        EXPECT_EQ(line.find("CRITICAL **"), std::string::npos) << line;
    }
}

// A hundred connections that send their headers slowly hold no worker of the embedded
// sandbox: the game's own sign-in, payment and records are answered beside them.
TEST(HostSession, TheAutoplaySessionPassesWhileSlowClientsHoldTheEmbeddedSandbox) {
    E2e::HostProcess host(WithBackend({"--autoplay", "--exit-after", "90", "--web-root", SOURCE + "/web"}));
    const std::string prefix = "[host] sandbox ";
    const auto line = host.WaitForLine(prefix, 0, 60s);
    ASSERT_TRUE(line) << Dump(host.Lines());
    const auto url = host.Lines()[*line].substr(prefix.size());
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    std::vector<std::unique_ptr<SandboxTest::RawConnection>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<SandboxTest::RawConnection>(port));
        slow.back()->Send("POST /api/sandbox/login HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    EXPECT_EQ(host.Wait(100s), 0) << Dump(host.Lines());
    EXPECT_TRUE(host.WaitForLine("[autoplay] passed", 0, 1s)) << Dump(host.Lines());
}

TEST(HostSession, BackKeyTwiceWithinTwoSecondsLeavesTheApp) {
    auto sandbox = StartSandbox();
    const std::string page = sandbox->BaseUrl() + "/e2e/bridge.html";
    E2e::HostProcess host(HostArgs(sandbox->BaseUrl(), page));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page)) << Dump(host.Lines());
    // A first press within the first 2 s of the frame clock would leave at once.
    std::this_thread::sleep_for(2500ms);
    const std::size_t from = host.LineCount();
    host.Send("back");
    ASSERT_TRUE(host.WaitForLine("[android] toast: 再按一次退出應用", from, 10s)) << Dump(host.Lines());
    host.Send("back");
    EXPECT_EQ(host.Wait(20s), 0);
    EXPECT_TRUE(host.WaitForLine("[host] activity finished", from, 1s)) << Dump(host.Lines());
}

TEST(HostSession, APortalThatCannotLoadShowsTheDialogWhoseButtonClosesTheApp) {
    auto sandbox = StartSandbox();
    const std::string portal = "http://127.0.0.1:" + std::to_string(E2e::ClosedPort()) + "/index.html";
    E2e::HostProcess host(HostArgs(sandbox->BaseUrl(), portal));
    ASSERT_TRUE(host.WaitForLine(
        "[android] dialog: title=提示 message=加載失敗，請重新打開應用試試 button=確定 cancelable=false"))
        << Dump(host.Lines());
    const std::size_t from = host.LineCount();
    host.Send("back");  // the dialog is not cancelable: it stays
    ASSERT_TRUE(host.WaitForLine("[control] ok back", from, 10s));
    EXPECT_FALSE(host.WaitForLine("[android] dialog dismissed", from, 1s));
    host.Send("dialog-press");
    EXPECT_EQ(host.Wait(20s), 3) << Dump(host.Lines());
    EXPECT_TRUE(host.WaitForLine("[android] dialog dismissed: 提示", from, 1s)) << Dump(host.Lines());
    EXPECT_TRUE(host.WaitForLine("[host] the portal could not be loaded", from, 1s));
}

}  // namespace

// Frames inside the game page: one of another origin navigating itself, one nested in such a
// frame, a sandboxed one of the game's own server, and a window the page opens. None of them
// speaks for the game; the page client's own messages still do.
TEST(HostSession, FramesOfAnotherOriginCannotSpeakForTheGame) {
    auto sandbox = StartSandbox();
    const std::string page = sandbox->BaseUrl() + "/e2e/frames.html";
    E2e::HostProcess host(HostArgs(sandbox->BaseUrl(), page));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page)) << Dump(host.Lines());
    // The cross-origin frame, the nested one and the sandboxed one; the window is never opened
    // (no user gesture), or is refused if it were.
    const std::string refused =
        "[page] refused: message the view cannot vouch for as the page's own (from a frame inside the page or a new "
        "window, or without the page's key while the page holds a frame of another origin) (send it from the game "
        "page with the page's key, window.qavoHost.frameKey, as the frameKey argument, as qavo-bridge.js does)";
    const auto deadline3 = std::chrono::steady_clock::now() + 20s;
    std::size_t refusals = 0;
    while (refusals < 3 && std::chrono::steady_clock::now() < deadline3) {
        const auto lines = host.Lines();
        refusals = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), refused));
        std::this_thread::sleep_for(100ms);  // the frames load in real time
    }
    EXPECT_EQ(refusals, 3u) << Dump(host.Lines());
    ASSERT_TRUE(
        host.Eval("qavoBridge.login().then(function (r) { window.replies.push({ to: 'bridge', arg: r }); "
                  "}); 'sent'"));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    json replies = json::array();
    while (std::chrono::steady_clock::now() < deadline) {
        replies = json::parse(host.Eval("JSON.stringify(window.replies)").value_or("[]"));
        if (!replies.empty()) {
            break;
        }
        std::this_thread::sleep_for(100ms);  // the page answers in real time
    }
    std::this_thread::sleep_for(1s);  // a late reply to a foreign frame would show here
    replies = json::parse(host.Eval("JSON.stringify(window.replies)").value_or("[]"));
    ASSERT_EQ(replies.size(), 1u) << replies.dump();
    EXPECT_EQ(replies[0]["to"], "bridge");
    EXPECT_EQ(replies[0]["arg"]["success"], true) << replies.dump();
    for (const auto& line : host.Lines()) {
        EXPECT_EQ(line.find("frameKey="), std::string::npos) << "the page's key is not printed: " << line;
    }
}

// A page shown again from the history may come back as it was left, scripts' state and all:
// it gets a fresh key like any page shown, and its own messages count beside foreign frames.
TEST(HostSession, APageShownAgainFromTheHistoryHasAFreshKeyThatCounts) {
    if (const char* backend = std::getenv("QAVO_E2E_BACKEND"); backend && std::string(backend) == "android") {
        GTEST_SKIP() << "the Android backend hands the key on its own way";
    }
    auto sandbox = StartSandbox();
    const std::string page = sandbox->BaseUrl() + "/e2e/frames.html";
    E2e::HostProcess host(HostArgs(sandbox->BaseUrl(), page));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page)) << Dump(host.Lines());
    const auto firstKey = host.Eval("window.qavoHost.frameKey");
    ASSERT_TRUE(firstKey && firstKey->size() == 32) << firstKey.value_or("(none)");
    std::size_t from = host.LineCount();
    ASSERT_TRUE(host.Eval("location.href = '/e2e/bridge.html'; 'going'"));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + sandbox->BaseUrl() + "/e2e/bridge.html", from))
        << Dump(host.Lines());
    const auto secondKey = host.Eval("window.qavoHost.frameKey");
    from = host.LineCount();
    ASSERT_TRUE(host.Eval("history.back(); 'back'"));
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 " + page, from)) << Dump(host.Lines());
    std::optional<std::string> key;
    const auto keyDeadline = std::chrono::steady_clock::now() + 5s;
    do {
        key = host.Eval("window.qavoHost.frameKey");
        if (key && key != firstKey) {
            break;
        }
        std::this_thread::sleep_for(50ms);  // the key is handed on asynchronously
    } while (std::chrono::steady_clock::now() < keyDeadline);
    EXPECT_NE(key, firstKey);
    EXPECT_NE(key, secondKey);
    ASSERT_TRUE(
        host.Eval("window.replies = []; qavoBridge.login().then(function (r) { "
                  "window.replies.push({ to: 'bridge', arg: r }); }); 'sent'"));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    json replies = json::array();
    while (replies.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);  // the page answers in real time
        replies = json::parse(host.Eval("JSON.stringify(window.replies)").value_or("[]"));
    }
    ASSERT_EQ(replies.size(), 1u) << replies.dump() << Dump(host.Lines());
    EXPECT_EQ(replies[0]["arg"]["success"], true) << replies.dump();
}

// WebKit refuses some ports for its own reasons and shows a blank page without a failure.
TEST(HostSession, APortalOnAPortTheEngineRefusesIsAPageError) {
    auto sandbox = StartSandbox();
    const std::string portal = "http://127.0.0.1:6000/index.html";
    E2e::HostProcess host(HostArgs(sandbox->BaseUrl(), portal));
    ASSERT_TRUE(host.WaitForLine(
        "[android] dialog: title=提示 message=加載失敗，請重新打開應用試試 button=確定 cancelable=false"))
        << Dump(host.Lines());
    EXPECT_TRUE(WaitForLineWith(host, "[page] error ", portal, 0, 1s)) << Dump(host.Lines());
    EXPECT_FALSE(host.WaitForLine("[page] finished", 0, 1s)) << Dump(host.Lines());
    host.Send("dialog-press");
    EXPECT_EQ(host.Wait(20s), 3) << Dump(host.Lines());
}
