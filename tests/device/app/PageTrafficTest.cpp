/*
 * Sends messages and links through a running app as page navigations and checks what observers of
 * the page traffic are told about them. Message records say whether a message was accepted or why
 * it was refused, reply records what went back, and handling records when work on a message starts
 * and ends. The fixture subscribes to the first two before a test sends anything and keeps copies
 * in lists. Records are tied together by the message id, which counts up across a test, so the
 * order of cases in a table matters.
 */
#include "tests/device/app/AppFixture.h"

#include "app/PageTraffic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using AppShell::PageMessageRecord;
using AppShell::PageRefusal;
using AppShell::PageReplyRecord;

// The app with an observer on its page traffic, from the first message on.
class PageTrafficTest : public AppTesting::AppFixture {
protected:
    PageTrafficTest() {
        // The app has to exist before its traffic can be observed, so this call comes first. The
        // observers capture this and append copies to the lists below.
        StartApp();
        app->Traffic().Messages().Subscribe([this](const PageMessageRecord& m) { messages.push_back(m); });
        app->Traffic().Replies().Subscribe([this](const PageReplyRecord& r) { replies.push_back(r); });
    }

    // Grows with each reported message; tests that loop over cases clear it before the step they
    // check.
    std::vector<PageMessageRecord> messages;
    std::vector<PageReplyRecord> replies;
};

TEST_F(PageTrafficTest, EveryMessageIsReportedAcceptedOrRefusedWithTheReason) {
    // The outer object is one level and the 64 arrays inside it make 65, one more than the limit
    // of 64.
    const std::string deep = "%7B%22a%22%3A" + std::string(64, '[') + std::string(64, ']') + "%7D";
    // Decoded, this is 6 bytes of opening, 1048576 letters and 2 bytes of closing: 1048584 in all,
    // 8 over the limit. The size in the refusal is that of the decoded text.
    const std::string large = "%7B%22a%22%3A%22" + std::string(1024 * 1024, 'x') + "%22%7D";
    struct Case {
        std::string url;
        const char* pageUrl;  // shown when the message is sent
        std::string method;
        std::string params;
        PageRefusal refusal;
        std::string reason;
        std::string advice;
    };
    // Accepted messages without params are recorded with {}, but the one from an untrusted origin
    // has an empty text, because it is refused before its params are read. For the oversized
    // message the record keeps 2048 bytes, the 6 opening ones and 2042 letters, followed by the
    // full size.
    const Case cases[] = {
        {"webpane://qavo?method=qavoRecordLogin", AppTesting::PORTAL_URL, "qavoRecordLogin", "{}", PageRefusal::None,
         "", ""},
        {"webpane://qavo?method=qavoLogin&params=%7B%22a%22%3A1%7D", AppTesting::PORTAL_URL, "qavoLogin", R"({"a":1})",
         PageRefusal::None, "", ""},
        {"webpane://qavo?method=qavoLogin", "http://localhost:8701/game.html", "qavoLogin", "",
         PageRefusal::UntrustedOrigin, "message from untrusted origin http://localhost:8701",
         "add http://localhost:8701 to the trusted origins"},
        {"webpane://qavo?params=%7B%7D", AppTesting::PORTAL_URL, "", "", PageRefusal::NoMethod,
         "message without a method", "send method=<name> with one of the request names"},
        {"webpane://qavo?method=QavoLogin", AppTesting::PORTAL_URL, "QavoLogin", "{}", PageRefusal::UnknownMethod,
         "unknown method \"QavoLogin\"", "use one of the request names, compared case-sensitively"},
        {"webpane://qavo?method=qavoLogin&params=%7B%22callback%22%3A%22document.write%22%7D", AppTesting::PORTAL_URL,
         "qavoLogin", R"({"callback":"document.write"})", PageRefusal::InvalidCallback,
         "callback name \"document.write\" of \"qavoLogin\" does not name a function of the page's own",
         "name a function the page defines, such as onVeylCallback or game.onReply"},
        {"webpane://qavo?method=qavoPay&params=" + deep, AppTesting::PORTAL_URL, "qavoPay",
         "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}", PageRefusal::TooDeep,
         "params of \"qavoPay\" nest deeper than 64 levels", "nest arrays and objects at most 64 levels deep"},
        {"webpane://qavo?method=qavoPay&params=" + large, AppTesting::PORTAL_URL, "qavoPay",
         "{\"a\":\"" + std::string(2048 - 6, 'x') + "… (1048584 bytes in all)", PageRefusal::TooLarge,
         "params of \"qavoPay\" are 1048584 bytes long", "send at most 1048576 bytes of params"},
    };
    // Refused messages use up an id as well, while showing a page does not, so the expected id
    // grows by one per case.
    std::uint64_t id = 0;
    for (const auto& c : cases) {
        // One address is longer than a megabyte, so the trace shows just its start.
        SCOPED_TRACE(c.url.substr(0, 100));
        Page().Navigate(c.pageUrl);
        // Cleared after the page is shown, so that whatever is counted next comes from the message
        // itself.
        messages.clear();
        Page().Navigate(c.url);
        ++id;
        // An assertion that stops the test, because the next line reads the first element.
        ASSERT_EQ(messages.size(), 1u);
        const auto& m = messages[0];
        EXPECT_EQ(m.id, id);
        EXPECT_EQ(m.method, c.method);
        EXPECT_EQ(m.params, c.params);
        EXPECT_EQ(m.accepted, c.refusal == PageRefusal::None);
        EXPECT_EQ(m.refusal, c.refusal);
        EXPECT_EQ(m.reason, c.reason);
        EXPECT_EQ(m.advice, c.advice);
    }
}

// A link for the system's handler opens another app over the game: only the trusted page's top
// document may ask, on the player's tap, at most once a second. openExternalBrowser shares the pace.
TEST_F(PageTrafficTest, SystemLinksOpenOnlyFromTheTrustedPageOnATapAndPaced) {
    struct Case {
        const char* what;
        const char* pageUrl;  // shown; "" when a frame inside it asks
        std::string url;      // a link, or a page message
        bool gesture;
        double afterSeconds;  // since the case before
        bool opens;
        std::string refused;  // reason and advice
    };
    const std::string externalBrowser = "webpane://qavo?method=openExternalBrowser&params=";
    // The cases share one clock. The first link opens at 0.0, the next is refused at 0.5, and the
    // third opens at 1.1, so a refused link does not restart the second. The page message 0.2
    // later is refused for pace, and the last one opens without a tap: openExternalBrowser shares
    // the pace but not the need for a gesture.
    const Case cases[] = {
        {"a tap on a mail link of the page", AppTesting::PORTAL_URL, "mailto:help@game.test", true, 0.0, true, ""},
        {"the next link within a second", AppTesting::PORTAL_URL, "tel:+15550100", true, 0.5, false,
         "link \"tel:+15550100\" less than a second after the last one (open at most one link a second)"},
        {"a second later", AppTesting::PORTAL_URL, "tel:+15550100", true, 0.6, true, ""},
        {"a page message shares the pace", AppTesting::PORTAL_URL,
         externalBrowser + "%7B%22url%22%3A%22https%3A%2F%2Fhelp.test%2F%22%7D", false, 0.2, false,
         "link \"https://help.test/\" less than a second after the last one (open at most one link a second)"},
        {"a link a script opens", AppTesting::PORTAL_URL, "sms:+15550100", false, 2.0, false,
         "link \"sms:+15550100\" without a tap or key press of the player (open links only on the player's tap or "
         "key press)"},
        {"a frame inside the page", "", "sms:+15550100", true, 2.0, false,
         "link \"sms:+15550100\" from a frame inside the page or a new window, not from the page itself (open links "
         "from the game page itself, on the player's tap)"},
        {"an untrusted page", "http://localhost:8701/x.html", "mailto:a@b.test", true, 2.0, false,
         "link \"mailto:a@b.test\" from untrusted origin http://localhost:8701 (add http://localhost:8701 to the "
         "trusted origins)"},
        {"openExternalBrowser with a line break", AppTesting::PORTAL_URL,
         externalBrowser + "%7B%22url%22%3A%22https%3A%2F%2Fhelp.test%2F%5Cr%5Cnx%22%7D", false, 2.0, false,
         "link of \"openExternalBrowser\" holds control characters (percent-encode the link)"},
        {"openExternalBrowser of the page", AppTesting::PORTAL_URL,
         externalBrowser + "%7B%22url%22%3A%22https%3A%2F%2Fhelp.test%2F%22%7D", false, 2.0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        driver.AdvanceSeconds(c.afterSeconds);
        if (*c.pageUrl != '\0') {
            Page().Navigate(c.pageUrl);
        }
        messages.clear();
        // Opened links add up over the cases, so the count is taken just before the step and
        // compared as a difference.
        const auto opened = driver.OpenedUrls().size();
        if (*c.pageUrl == '\0') {
            // No page was loaded for this case, so the trusted page of the case before is still
            // shown. The refusal is therefore due to the frame and not to the origin.
            Page().NavigateFromUnknownFrame(c.url, c.gesture);
        } else {
            Page().Navigate(c.url, c.gesture);
        }
        EXPECT_EQ(driver.OpenedUrls().size(), opened + (c.opens ? 1 : 0));
        std::string refused;
        // Accepted messages are skipped and refusals are joined, so an empty text means that
        // nothing was refused, and a second refusal would break the comparison.
        for (const auto& m : messages) {
            if (!m.accepted) {
                EXPECT_EQ(m.refusal, m.reason.find("untrusted") != std::string::npos ? PageRefusal::UntrustedOrigin
                                                                                       : PageRefusal::SystemLink);
                refused += m.reason + " (" + m.advice + ")";
            }
        }
        EXPECT_EQ(refused, c.refused);
    }
}

TEST_F(PageTrafficTest, AMessageFromAFrameTheViewCannotVouchForIsRefusedWithoutAReply) {
    Page().NavigateFromUnknownFrame("webpane://qavo?method=qavoLogin&params=%7B%22callback%22%3A%22cb%22%7D");
    // An accepted login is answered on a later frame, so the test waits before it concludes that
    // no reply came.
    driver.StepFrames(3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].method, "qavoLogin");
    EXPECT_EQ(messages[0].refusal, PageRefusal::UnknownFrame);
    EXPECT_EQ(messages[0].reason,
              "message the view cannot vouch for as the page's own (from a frame inside the page or a new window, or "
              "without the page's key while the page holds a frame of another origin)");
    EXPECT_EQ(messages[0].advice,
              "send it from the game page with the page's key, window.qavoHost.frameKey, as the frameKey argument, as "
              "qavo-bridge.js does");
    // Replies() shows what reached the page and replies what observers were told; both must stay
    // empty, although the message names a usable callback.
    EXPECT_TRUE(Replies().empty());
    EXPECT_TRUE(replies.empty());
}

TEST_F(PageTrafficTest, UnparsableParamsAreRefusedWithTheParsersMessage) {
    // The params decode to [1], which is valid JSON but not an object.
    Page().Navigate("webpane://qavo?method=qavoLogin&params=%5B1%5D");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].accepted);
    EXPECT_EQ(messages[0].refusal, PageRefusal::Unparsable);
    // Searching backwards from position 0 tests for a prefix. The parser's own wording follows it
    // and is left open.
    EXPECT_EQ(messages[0].reason.rfind("params of \"qavoLogin\" are not a JSON object: ", 0), 0u) << messages[0].reason;
    EXPECT_EQ(messages[0].advice, "send params as the percent-encoded text of one JSON object");
    EXPECT_TRUE(Replies().empty());
}

TEST_F(PageTrafficTest, RepliesCarryTheirMessageCallbackJsonAndTimeButNoToken) {
    Page().Navigate("webpane://qavo?method=qavoLogin&params=%7B%22callback%22%3A%22cb%22%7D");
    driver.StepFrames(3);  // the SDK's answer arrives on a later frame
    // The item is an array where an object is needed, so this payment is refused on the spot and
    // its reply comes without a further frame.
    Page().Navigate("webpane://qavo?method=qavoPay&params=%7B%22callback%22%3A%22pay%22%2C%22item%22%3A%5B%5D%7D");

    ASSERT_EQ(messages.size(), 2u);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].id, messages[0].id);
    EXPECT_EQ(replies[0].callback, "cb");
    // The observer's copy has the token blanked out, while the page's own call, checked below,
    // carries the real one.
    EXPECT_EQ(replies[0].json, R"({"success":true,"token":"<redacted>"})");
    EXPECT_GT(replies[0].elapsedMs, 0.0);
    // The answer came within the three frames stepped above. FRAME_TIME is in seconds, hence the
    // factor 1000, and the 0.01 allows for rounding.
    EXPECT_LE(replies[0].elapsedMs, 3 * 1000.0 * Engine::TestDriver::FRAME_TIME + 0.01);
    // The page itself gets the token.
    EXPECT_EQ(Replies()[0], R"(window.cb('{"success":true,"token":"token-1"}'))");

    EXPECT_EQ(replies[1].id, messages[1].id);
    EXPECT_EQ(replies[1].callback, "pay");
    EXPECT_EQ(replies[1].json, R"({"success":false,"error":"\"item\" must be a JSON object, got an array"})");
    EXPECT_EQ(replies[1].elapsedMs, 0.0) << "answered at once";
}

TEST_F(PageTrafficTest, AFailingObserverDisturbsNeitherTheBridgeNorOtherObservers) {
    // Subscribed between the fixture's observer and the counting one, so the count shows whether
    // observers after the failing one are still called.
    app->Traffic().Messages().Subscribe([](const PageMessageRecord&) { throw std::runtime_error("observer broke"); });
    int later = 0;
    app->Traffic().Messages().Subscribe([&](const PageMessageRecord&) { ++later; });
    Page().Navigate("webpane://qavo?method=qavoLogin");
    driver.StepFrames(2);
    EXPECT_EQ(later, 1);
    // The message names no callback, so the reply goes to onVeylCallback; that it arrives at all
    // shows that the login ran on after the exception.
    EXPECT_EQ(Replies(),
              std::vector<std::string>{R"(window.onVeylCallback('{"success":true,"token":"token-1"}'))"});
}

}  // namespace

// Whoever ties platform calls to the message that caused them learns when the bridge handles
// one: the calls made in between are that message's, and the end comes however handling ends.
TEST_F(PageTrafficTest, HandlingOfAnAcceptedMessageBracketsThePlatformCallsItMakes) {
    std::vector<std::string> seen;
    // Each entry notes how many platform calls had been made by then, so a call made during
    // handling shows up as a higher number at the end than at the start.
    app->Traffic().Handling().Subscribe([&](const AppShell::PageHandlingRecord& h) {
        seen.push_back((h.ended ? "end " : "start ") + std::to_string(h.id) + " after " +
                       std::to_string(helper->fake.calls.size()) + " calls");
    });
    // Both counts are fixed before the table runs. Just the first case reaches the platform, so
    // the later ones start and end at the count plus one.
    const auto callsBefore = std::to_string(helper->fake.calls.size());
    const auto callsAfter = std::to_string(helper->fake.calls.size() + 1);
    struct Case {
        const char* what;
        std::string url;
        std::function<void(PageTrafficTest&)> before;
        std::vector<std::string> seen;
    };
    // The refused message produces no handling record but still takes id 2, which is why the
    // payment is number 3. In the last case the SDK is broken first: the number of calls stays the
    // same, yet the end is reported.
    const Case cases[] = {
        {"a login calls the platform in between", "webpane://qavo?method=qavoLogin", nullptr,
         {"start 1 after " + callsBefore + " calls", "end 1 after " + callsAfter + " calls"}},
        {"a refused message is not handled", "webpane://qavo?method=QavoLogin", nullptr, {}},
        {"a payment answered at once, without the platform",
         "webpane://qavo?method=qavoPay&params=%7B%22item%22%3A%5B%5D%7D", nullptr,
         {"start 3 after " + callsAfter + " calls", "end 3 after " + callsAfter + " calls"}},
        {"handling that fails still ends", "webpane://qavo?method=qavoLogin",
         [](PageTrafficTest& t) { t.BreakSdk("SDK not ready"); },
         {"start 4 after " + callsAfter + " calls", "end 4 after " + callsAfter + " calls"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty function converts to false, so cases without preparation go straight on.
        if (c.before) {
            c.before(*this);
        }
        // Cleared after the preparation, so that the list holds what this navigation alone brings
        // about.
        seen.clear();
        Page().Navigate(c.url);
        EXPECT_EQ(seen, c.seen);
    }
}
