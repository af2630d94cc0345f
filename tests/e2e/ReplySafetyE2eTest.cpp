#include "E2eSupport.h"
#include "HostProcess.h"

#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

// What the host sends back reaches only the document that asked, and only its own functions;
// no reply text becomes markup. Over both web view backends (QAVO_E2E_BACKEND).
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using E2e::Dump;

std::vector<std::string> HostArgs(const std::string& platform, const std::string& portal) {
    std::vector<std::string> args{"--platform", platform, "--portal", portal, "--control", "--exit-after", "180"};
    const char* backend = std::getenv("QAVO_E2E_BACKEND");
    if (backend != nullptr && *backend != '\0') {
        args.insert(args.end(), {"--backend", backend});
    }
    return args;
}

class ReplySafety : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sandbox = E2e::StartSandbox();
        // Standard error too: what the page made of a reply is in the engine's log.
        host = std::make_unique<E2e::HostProcess>(HostArgs(sandbox->BaseUrl(), PageUrl()),
                                                  std::vector<std::string>{}, true);
        ASSERT_TRUE(host->WaitForLine("[page] finished 200 " + PageUrl())) << Dump(host->Lines());
    }
    static void TearDownTestSuite() {
        host.reset();
        sandbox.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(host) << "the host did not start";
        sandbox->ClearFaults();
        ShowGamePage();
    }

    static std::string PageUrl() { return sandbox->BaseUrl() + "/e2e/reply-safety.html"; }
    // The catcher on the game's own origin (another document) and on another origin.
    static std::string SameOriginCatcher() { return sandbox->BaseUrl() + "/e2e/reply-catcher.html"; }
    static std::string ForeignCatcher() {
        return std::regex_replace(SameOriginCatcher(), std::regex("127\\.0\\.0\\.1"), "localhost");
    }

    static void Go(const std::string& url) {
        const std::size_t from = host->LineCount();
        ASSERT_TRUE(host->Eval("location.href = " + json(url).dump() + "; 'going'"));
        ASSERT_TRUE(host->WaitForLine("[page] finished 200 " + url, from)) << Dump(host->Lines());
    }

    static void ShowGamePage() {
        if (host->Eval("location.href") != PageUrl()) {
            Go(PageUrl());
        }
        ASSERT_TRUE(host->Eval("window.got = []; 'cleared'"));
    }

    static void Send(const std::string& method, const json& params) {
        ASSERT_TRUE(host->Eval("send(" + json(method).dump() + ", " + params.dump() + "); 'sent'"));
    }

    // The first line from `from` on that holds one of `parts`, within `timeout`.
    static std::optional<std::string> WaitForAny(const std::vector<std::string>& parts, std::size_t from,
                                                 std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            const auto lines = host->Lines();
            for (std::size_t i = from; i < lines.size(); ++i) {
                for (const auto& part : parts) {
                    if (lines[i].find(part) != std::string::npos) {
                        return lines[i];
                    }
                }
            }
            std::this_thread::sleep_for(50ms);  // the host prints in real time
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    static std::string Got() { return host->Eval("JSON.stringify(window.got)").value_or("<no page>"); }

    static inline std::unique_ptr<Sandbox::SandboxServer> sandbox;
    static inline std::unique_ptr<E2e::HostProcess> host;
};

// Every element id is a global of the page; none leads a reply into the DOM.
TEST_F(ReplySafety, CallbacksThroughElementIdsAreRefusedInThePage) {
    for (const std::string callback : {"log.ownerDocument.write", "out.append", "out.ownerDocument.defaultView.rec"}) {
        SCOPED_TRACE(callback);
        ASSERT_TRUE(host->Eval("window.got = []; 'cleared'"));
        const std::size_t from = host->LineCount();
        Send("qavoLogin", {{"callback", callback}});
        const auto refused = WaitForAny({"页面回调无效，已丢弃回复: " + callback + " ("}, from, 20s);
        ASSERT_TRUE(refused) << Dump(host->Lines());
        EXPECT_EQ(refused->rfind("[error] ", 0), 0u) << *refused;
        EXPECT_EQ(Got(), "[]") << "not even the page's own function, reached through the window";
        EXPECT_EQ(host->Eval("String(document.getElementById('log') !== null && document.body.innerHTML.indexOf("
                             "'success') < 0)"),
                  "true")
            << "the document was not written to";
    }
}

// A pay failure quotes the page's unitPrice; markup in it stays text wherever the reply goes.
TEST_F(ReplySafety, APayFailureQuotingMarkupLoadsNoScript) {
    struct Case {
        const char* callback;
        const char* unitPrice;
    };
    const Case cases[] = {
        {"log.ownerDocument.write", "<script src=/e2e/i.js></script>"},
        {"show", "<img src=x onerror=injected=1>"},  // the page's own function writes it as markup
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callback);
        ASSERT_TRUE(host->Eval("window.got = []; 'cleared'"));
        const std::size_t from = host->LineCount();
        Send("qavoPay", {{"callback", c.callback}, {"item", {{"unitPrice", c.unitPrice}}}});
        ASSERT_TRUE(WaitForAny({"[page] reply window." + std::string(c.callback) + "("}, from, 20s))
            << Dump(host->Lines());
        std::this_thread::sleep_for(1s);  // time for a script or an image to load, were there one
        EXPECT_EQ(host->Eval("String(window.injected)"), "undefined");
        EXPECT_EQ(host->Eval("String(document.querySelectorAll('#out *, #log *').length)"), "0");
    }
    // The page's own function got the failure, its markup as the JSON escapes that read back as it.
    const auto got = json::parse(Got());
    ASSERT_EQ(got.size(), 1u) << got.dump();
    const std::string text = got[0];
    EXPECT_NE(text.find("\\u003cimg src=x onerror=injected=1\\u003e"), std::string::npos) << text;
    EXPECT_NE(json::parse(text)["error"].get<std::string>().find("<img src=x onerror=injected=1>"),
              std::string::npos);
}

// The game asks for a login and leaves for another page while the platform answers: whenever
// the answer comes, before, during or after the navigation, the other page gets nothing.
TEST_F(ReplySafety, ALoginAnsweredAcrossATopNavigationNeverReachesTheNextPage) {
    Sandbox::Fault slow;
    slow.delayMs = 600;
    for (const auto& catcher : {ForeignCatcher(), SameOriginCatcher()}) {
        for (const int leaveAfterMs : {0, 300, 450, 550, 650, 800}) {
            SCOPED_TRACE(catcher + " left after " + std::to_string(leaveAfterMs) + " ms");
            ShowGamePage();
            sandbox->SetFault("login", slow);
            const std::size_t from = host->LineCount();
            for (const char* callback : {"rec", "qavoBridge._reply.login"}) {
                Send("qavoLogin", {{"callback", callback}});
                std::this_thread::sleep_for(10ms);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(leaveAfterMs));
            ASSERT_TRUE(host->Eval("location.href = " + json(catcher).dump() + "; 'going'"));
            ASSERT_TRUE(host->WaitForLine("[page] finished 200 " + catcher, from)) << Dump(host->Lines());
            // The answer came, and went wherever it went.
            ASSERT_TRUE(WaitForAny({"[page] reply window.qavoBridge._reply.login(", "已丢弃回复: qavoBridge._reply.login",
                                    "当前页面来源不受信任，已丢弃回复"},
                                   from, 20s))
                << Dump(host->Lines());
            std::this_thread::sleep_for(300ms);
            EXPECT_EQ(Got(), "[]") << Dump(host->Lines());
            sandbox->ClearFaults();
        }
    }
}

// A reply that finds another document in the view says so on the host's log.
TEST_F(ReplySafety, AReplyWhoseDocumentIsGoneIsDroppedWithALine) {
    Sandbox::Fault slow;
    slow.delayMs = 1500;
    sandbox->SetFault("logout", slow);
    const std::size_t from = host->LineCount();
    Send("qavoLogout", {{"callback", "rec"}});
    std::this_thread::sleep_for(200ms);
    Go(SameOriginCatcher());
    const auto dropped = WaitForAny({"发出请求的页面已不在，已丢弃回复: rec"}, from, 20s);
    ASSERT_TRUE(dropped) << Dump(host->Lines());
    EXPECT_EQ(dropped->rfind("[warning] ", 0), 0u) << *dropped;
    EXPECT_EQ(Got(), "[]");
}

}  // namespace
