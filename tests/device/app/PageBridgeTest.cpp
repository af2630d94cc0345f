/*
 * Sends page messages to the app through the scripted web view and checks what comes back: reply
 * scripts, log lines, calls that reached the platform helper and URLs opened. A message is a
 * webpane: URL given to Navigate(); the helper's answer arrives on later frames, and a payment's
 * outcome on resume. Table tests reset the helper, arrange a case, clear the log and compare what
 * that case added, since scripts and opened URLs pile up during a test. Tests about timing call
 * Navigate() and step the frames themselves, so that something can happen between a message and
 * its answer.
 */
#include "tests/device/app/AppFixture.h"

#include "app/SystemLinkGate.h"

#include "engine/Json.h"
#include "testing/support/NodeScript.h"
#include "testing/support/PageMessageCases.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using AppTesting::AppFixture;
using Engine::LogEntry;
using Engine::LogLevel;
using Json = Engine::Json::Value;

// What the page's encodeURIComponent makes of a text.
std::string EncodeUriComponent(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned because they index the hex table: a signed byte from 0x80 up
    // would shift to a negative index. Text outside ASCII is escaped byte by byte, so 中 becomes
    // %E4%B8%AD.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

// The message URL a page sends; params absent when nullopt, else encoded once as the page does.
std::string MessageUrl(const std::string& method, const std::optional<std::string>& params) {
    std::string url = "webpane://qavo?method=" + EncodeUriComponent(method);
    // Absent and empty are different messages: nullopt leaves the member out, while an empty text
    // yields "&params=". The bridge treats the first as {} and rejects the second as unparsable.
    if (params) {
        url += "&params=" + EncodeUriComponent(*params);
    }
    return url;
}

// How the second line shows the params a test sends: indented by four, members in the page's order.
const std::map<std::string, std::string> SHOWN_PARAMS = {
    {R"({"callback":""})",
     "{\n    \"callback\": \"\"\n}"},
    {R"({"callback":"ab"})",
     "{\n    \"callback\": \"ab\"\n}"},
    {R"({"callback":"alert(document.cookie);x"})",
     "{\n    \"callback\": \"alert(document.cookie);x\"\n}"},
    {R"({"callback":"cb","item":"gem"})",
     "{\n    \"callback\": \"cb\",\n    \"item\": \"gem\"\n}"},
    {R"({"callback":"cb","item":{"quantity":2.5}})",
     "{\n    \"callback\": \"cb\",\n    \"item\": {\n        \"quantity\": 2.5\n    }\n}"},
    {R"({"callback":"cb","item":{"unitPrice":"<img src=x onerror=alert(document.cookie)>"}})",
     "{\n    \"callback\": \"cb\",\n    \"item\": {\n        \"unitPrice\": \"<img src=x onerror=alert(document.cookie)>\"\n    }\n}"},
    {R"({"callback":"cb","item":{"unitPrice":"ten"}})",
     "{\n    \"callback\": \"cb\",\n    \"item\": {\n        \"unitPrice\": \"ten\"\n    }\n}"},
    {R"({"callback":"cb","note":"%FF中"})",
     "{\n    \"callback\": \"cb\",\n    \"note\": \"%FF中\"\n}"},
    {R"({"callback":"cb","orderId":"o"})",
     "{\n    \"callback\": \"cb\",\n    \"orderId\": \"o\"\n}"},
    {R"({"callback":"cb"})",
     "{\n    \"callback\": \"cb\"\n}"},
    {R"({"callback":"document.write","item":{"unitPrice":"<img src=x onerror=alert(1)>"}})",
     "{\n    \"callback\": \"document.write\",\n    \"item\": {\n        \"unitPrice\": \"<img src=x onerror=alert(1)>\"\n    }\n}"},
    {R"({"callback":"document.write"})",
     "{\n    \"callback\": \"document.write\"\n}"},
    {R"({"callback":"qavoBridge._reply.login1"})",
     "{\n    \"callback\": \"qavoBridge._reply.login1\"\n}"},
    {R"({"callback":"x'+y","item":{"quantity":1.5}})",
     "{\n    \"callback\": \"x'+y\",\n    \"item\": {\n        \"quantity\": 1.5\n    }\n}"},
    {R"({"callback":null})",
     "{\n    \"callback\": null\n}"},
    {R"({"item":{"quantity":2147483648}})",
     "{\n    \"item\": {\n        \"quantity\": 2147483648\n    }\n}"},
    {R"({"orderId":"o"})",
     "{\n    \"orderId\": \"o\"\n}"},
    {R"({"url":"HTTP://help.test/"})",
     "{\n    \"url\": \"HTTP://help.test/\"\n}"},
    {R"({"url":"file:///etc/passwd"})",
     "{\n    \"url\": \"file:///etc/passwd\"\n}"},
    {R"({"url":"https://help.test/a?b=c&d=e"})",
     "{\n    \"url\": \"https://help.test/a?b=c&d=e\"\n}"},
    {R"({"url":"intent://scan/#Intent;scheme=zxing;end"})",
     "{\n    \"url\": \"intent://scan/#Intent;scheme=zxing;end\"\n}"},
    {R"j({"url":"javascript:alert(1)"})j",
     "{\n    \"url\": \"javascript:alert(1)\"\n}"},
    {R"({"url":"mailto:help@game.test"})",
     "{\n    \"url\": \"mailto:help@game.test\"\n}"},
    {R"({})",
     "{}"},
};

// The two info lines every parsed message writes.
std::vector<LogEntry> Received(const std::string& method, const std::string& params) {
    // The key is the params text as the bridge sees it after decoding, not as the page encoded it.
    // A new case therefore needs its decoded text in the table.
    const auto shown = SHOWN_PARAMS.find(params);
    // This check is not fatal, since a fatal one cannot be used in a function that returns a
    // value. That is why the next statement handles a missing entry itself instead of
    // dereferencing the end iterator.
    EXPECT_NE(shown, SHOWN_PARAMS.end()) << "SHOWN_PARAMS lacks " << params;
    return {{LogLevel::Info, "收到 H5 消息 - 方法: " + method + ", 参数: " + params},
            {LogLevel::Info, "jsonObject:" + (shown != SHOWN_PARAMS.end() ? shown->second : std::string())}};
}

// The first list is taken by value, so the expectation it came from stays as it was while the
// second is appended to the copy.
std::vector<LogEntry> operator+(std::vector<LogEntry> a, const std::vector<LogEntry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Log lines whose texts embed a parser's message compare by their fixed prefix: the prefix ends
// with "…" in the expectation.
void ExpectLogs(const std::vector<LogEntry>& actual, const std::vector<LogEntry>& expected) {
    // Fatal, because the loop indexes both lists by the expected size. It leaves this function
    // only; a caller's later checks still run.
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string ellipsis = "…";
        const std::string& want = expected[i].text;
        EXPECT_EQ(actual[i].level, expected[i].level) << i << ": " << actual[i].text;
        // The length is compared first: for a text shorter than the ellipsis the unsigned
        // subtraction would wrap round. Sizes are in bytes, and the ellipsis takes three of them
        // in UTF-8.
        if (want.size() >= ellipsis.size() &&
            want.compare(want.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0) {
            const std::string prefix = want.substr(0, want.size() - ellipsis.size());
            EXPECT_EQ(actual[i].text.substr(0, prefix.size()), prefix) << i << ": " << actual[i].text;
            // A line that equals the bare prefix fails here, so an expectation of "错误堆栈: …"
            // demands that something follows the blank.
            EXPECT_GT(actual[i].text.size(), prefix.size()) << i << ": the parser's message is missing";
        } else {
            EXPECT_EQ(actual[i].text, want) << i;
        }
    }
}

// Runs `script` in node with a page whose window has `callback` as a function; returns the one
// argument the page callback received.
std::string RunInNode(const std::string& script, const std::string& callback, const std::string& documentKey) {
    // The script compares the host's frameKey with the document it is addressed to, so the fake
    // window has to carry the same key or the reply would not be delivered. The callback is set as
    // one property of window, which suits plain names and not dotted paths. If the script reports
    // anything but delivery, that result is printed instead of the argument, and the caller's
    // comparison shows it.
    return TestSupport::RunNode("const window = globalThis; let got = '<not called>';\nwindow.qavoHost = { frameKey: '" +
                                documentKey + "' };\nwindow['" + callback + "'] = (s) => { got = s; };\n" +
                                "const result = " + script + ";\nprocess.stdout.write(result === " +
                                "'qavo-reply:delivered' ? got : 'result: ' + result);\n");
}

class PageBridgeTest : public AppFixture {
protected:
    // The app is started here, so a test begins with the portal loaded. The start's log lines are
    // moved aside for the one test that reads them, and the others see just what they cause.
    PageBridgeTest() {
        StartApp();
        // No JVM here: the window setup fails, which the host logs and gets over.
        const auto entries = driver.LogEntries();
        startLogs = entries;
        driver.ClearLogs();
    }

    // The page at the shown URL sends a message; then the SDK's answers arrive (the next frame)
    // and the app goes to the background and back (payments answer on resume).
    void Send(const std::string& url) {
        Page().Navigate(url);
        Settle();
    }

    // Two frames let login, logout and the payment request be answered. The pause and resume then
    // end a payment that is waiting for the user, and the last frame delivers that outcome to the
    // page.
    void Settle() {
        driver.StepFrames(2);
        driver.PauseAndResume();
        driver.Step();
    }

    // Lists the calls since the fake was last replaced: ResetPlatform() assigns a new one, which
    // empties the list for the next case.
    std::vector<std::string> Calls() const { return helper->fake.calls; }

    std::vector<LogEntry> startLogs;
};

TEST_F(PageBridgeTest, StartLogsTheMissingWindowOnceAndLoadsThePortal) {
    // The window error is matched by its prefix, as the reason after it comes from the platform
    // layer. It has to come before the portal line.
    ExpectLogs(startLogs, {{LogLevel::Error, "Android 状态栏显示失败：…"},
                           {LogLevel::Info, "Qavo SDK 初始化完成，开始加载H5页面"}});
    EXPECT_EQ(Page().Loads(), std::vector<std::string>{AppTesting::PORTAL_URL});
}

// The last member has a default, so the many cases that open nothing can leave it out and still
// expect an empty list.
struct MessageCase {
    const char* name;
    std::string url;                               // as the page sends it
    std::function<void(PageBridgeTest&)> arrange;  // before the message; its logs are dropped
    std::vector<std::string> scripts;              // the JavaScript the page is asked to run
    std::vector<LogEntry> logs;
    std::vector<std::string> calls;        // what reached the platform helper
    std::vector<std::string> opened = {};  // URLs handed to the system
};

class MessageTable : public PageBridgeTest {
protected:
    void Run(const MessageCase& c) {
        SCOPED_TRACE(c.name);
        // Links are paced: each case starts when the last one's link no longer counts.
        driver.Step(static_cast<float>(AppShell::SystemLinkGate::MIN_SECONDS_BETWEEN_LINKS));
        // Comes before the arrangement, which changes the fresh fake or breaks the SDK. It also
        // lifts the failure an earlier BreakSdk() left behind; without that, the following cases
        // would get its exception.
        ResetPlatform();
        if (c.arrange) {
            c.arrange(*this);
        }
        // The arrangement may navigate, step a frame or destroy the SDK, and whatever that logs
        // does not belong to the message.
        driver.ClearLogs();
        // Earlier cases in the same test have left scripts and opened URLs behind. Their counts
        // mark where this case's share begins, so a reply too many is noticed as well as one
        // missing.
        const auto scriptsBefore = Replies().size();
        const auto openedBefore = driver.OpenedUrls().size();
        Send(c.url);
        const auto& scripts = Replies();
        // Comparing the whole tail checks number, order and text in one go; an empty expectation
        // means that the case added no reply.
        EXPECT_EQ(std::vector<std::string>(scripts.begin() + static_cast<std::ptrdiff_t>(scriptsBefore), scripts.end()),
                  c.scripts);
        ExpectLogs(driver.LogEntries(), c.logs);
        EXPECT_EQ(Calls(), c.calls);
        const auto& opened = driver.OpenedUrls();
        EXPECT_EQ(std::vector<std::string>(opened.begin() + static_cast<std::ptrdiff_t>(openedBefore), opened.end()),
                  c.opened);
    }
};

// Matched as a prefix by ExpectLogs(), so the parser's own explanation may vary but has to be
// there.
const std::string NO_PARAMS_ERROR = "解析参数失败: …";

TEST_F(MessageTable, LoginAndLogoutRequests) {
    // The callback member has three states. Missing, it stands for onVeylCallback; as a path, it
    // names the function to call; empty or null, it means no reply, and the bridge writes a line
    // saying so instead. After BreakSdk() the list of calls is empty, because the exception comes
    // before the helper is reached.
    const MessageCase cases[] = {
        {"login without params replies to the default callback",
         MessageUrl("qavoLogin", std::nullopt),
         {},
         {R"(window.onVeylCallback('{"success":true,"token":"token-1"}'))"},
         Received("qavoLogin", "{}"),
         {"Login"}},
        {"login with a callback",
         MessageUrl("qavoLogin", R"({"callback":"qavoBridge._reply.login1"})"),
         {},
         {R"(window.qavoBridge._reply.login1('{"success":true,"token":"token-1"}'))"},
         Received("qavoLogin", R"({"callback":"qavoBridge._reply.login1"})"),
         {"Login"}},
        {"login with an empty callback only notes the success",
         MessageUrl("qavoLogin", R"({"callback":""})"),
         {},
         {},
         Received("qavoLogin", R"({"callback":""})") + std::vector<LogEntry>{{LogLevel::Info, "登录成功，无回调函数"}},
         {"Login"}},
        {"login with a null callback is the same",
         MessageUrl("qavoLogin", R"({"callback":null})"),
         {},
         {},
         Received("qavoLogin", R"({"callback":null})") +
             std::vector<LogEntry>{{LogLevel::Info, "登录成功，无回调函数"}},
         {"Login"}},
        {"a failed login replies with the message",
         MessageUrl("qavoLogin", R"({"callback":"cb"})"),
         [](PageBridgeTest& t) { t.helper->fake.loginFailure = "cancelled"; },
         {R"(window.cb('{"success":false,"message":"cancelled"}'))"},
         Received("qavoLogin", R"({"callback":"cb"})"),
         {"Login"}},
        {"a login without a token is a failure",
         MessageUrl("qavoLogin", R"({"callback":"cb"})"),
         [](PageBridgeTest& t) { t.helper->fake.loginToken = ""; },
         {R"(window.cb('{"success":false,"message":"The authentication is empty."}'))"},
         Received("qavoLogin", R"({"callback":"cb"})"),
         {"Login"}},
        {"a failed login without a callback only notes the failure",
         MessageUrl("qavoLogin", R"({"callback":""})"),
         [](PageBridgeTest& t) { t.helper->fake.loginFailure = "cancelled"; },
         {},
         Received("qavoLogin", R"({"callback":""})") + std::vector<LogEntry>{{LogLevel::Info, "登录失败，无回调函数"}},
         {"Login"}},
        {"a login the facade catches replies with the exception's message",
         MessageUrl("qavoLogin", std::nullopt),
         [](PageBridgeTest& t) { t.BreakSdk("SDK not ready"); },
         {R"(window.onVeylCallback('{"success":false,"message":"SDK not ready"}'))"},
         std::vector<LogEntry>{Received("qavoLogin", "{}")[0],
                               Received("qavoLogin", "{}")[1],
                               {LogLevel::Error, "Qavo 登录失败: SDK not ready"}},
         {}},
        {"logout without params",
         MessageUrl("qavoLogout", std::nullopt),
         {},
         {R"(window.onVeylCallback('{"success":true}'))"},
         Received("qavoLogout", "{}"),
         {"Logout"}},
        {"logout with an empty callback only notes the success",
         MessageUrl("qavoLogout", R"({"callback":""})"),
         {},
         {},
         Received("qavoLogout", R"({"callback":""})") +
             std::vector<LogEntry>{{LogLevel::Info, "退出登录成功，无回调函数"}},
         {"Logout"}},
        {"a logout the platform refuses replies with its message",
         MessageUrl("qavoLogout", R"({"callback":"cb"})"),
         [](PageBridgeTest& t) { t.helper->fake.logoutFailure = "Not logged in"; },
         {R"(window.cb('{"success":false,"message":"Not logged in"}'))"},
         Received("qavoLogout", R"({"callback":"cb"})"),
         {"Logout"}},
        {"a logout the facade catches replies with the exception's message",
         MessageUrl("qavoLogout", R"({"callback":"cb"})"),
         [](PageBridgeTest& t) { t.BreakSdk("SDK not ready"); },
         {R"(window.cb('{"success":false,"message":"SDK not ready"}'))"},
         Received("qavoLogout", R"({"callback":"cb"})") +
             std::vector<LogEntry>{{LogLevel::Error, "Qavo 登出失败: SDK not ready"}},
         {}},
        {"a failed logout the facade catches, without a callback",
         MessageUrl("qavoLogout", R"({"callback":""})"),
         [](PageBridgeTest& t) { t.BreakSdk("SDK not ready"); },
         {},
         Received("qavoLogout", R"({"callback":""})") +
             std::vector<LogEntry>{{LogLevel::Error, "Qavo 登出失败: SDK not ready"},
                                   {LogLevel::Info, "退出登录失败，无回调函数"}},
         {}},
    };
    for (const auto& c : cases) {
        Run(c);
    }
}

TEST_F(MessageTable, DecodingParsingAndDispatch) {
    // Encoding twice turns the opening brace into %7B and then %257B. The web view undoes one
    // layer and the bridge the other, which leaves the JSON text.
    const std::string twice = EncodeUriComponent(EncodeUriComponent(R"({"callback":"cb"})"));
    // The second decoding also reaches pages that encode once. A callback "a%62" travels as
    // a%2562, leaves the web view as a%62 and ends up as "ab". An escape that gives no valid UTF-8
    // stays as written while its neighbours are decoded: "%FF%E4%B8%AD" becomes "%FF中". The
    // position in that warning counts bytes from one, so the 25 bytes before the percent sign make
    // it byte 26.
    const MessageCase cases[] = {
        {"present but empty params are not replaced by {}",
         MessageUrl("qavoLogin", ""),
         {},
         {},
         {{LogLevel::Info, "收到 H5 消息 - 方法: qavoLogin, 参数: "}, {LogLevel::Error, NO_PARAMS_ERROR}},
         {}},
        {"a JSON array",
         MessageUrl("qavoLogin", "[1]"),
         {},
         {},
         {{LogLevel::Info, "收到 H5 消息 - 方法: qavoLogin, 参数: [1]"}, {LogLevel::Error, NO_PARAMS_ERROR}},
         {}},
        {"not JSON, for a request that reads no member",
         MessageUrl("qavoRecordLogin", "{callback:cb}"),
         {},
         {},
         {{LogLevel::Info, "收到 H5 消息 - 方法: qavoRecordLogin, 参数: {callback:cb}"},
          {LogLevel::Error, NO_PARAMS_ERROR}},
         {}},
        {"a method differing only in case is unknown",
         MessageUrl("QavoLogin", std::nullopt),
         {},
         {},
         Received("QavoLogin", "{}") + std::vector<LogEntry>{{LogLevel::Warning, "未知方法: QavoLogin"}},
         {}},
        {"no method at all",
         "webpane://qavo?params=%7B%7D",
         {},
         {},
         {{LogLevel::Error, "H5 消息缺少 method 参数，已忽略"}},
         {}},
        {"params that are not UTF-8 once decoded go on undecoded",
         MessageUrl("qavoLogin", "%FF"),
         {},
         {},
         {{LogLevel::Warning, "URL解码失败: …"},
          {LogLevel::Info, "收到 H5 消息 - 方法: qavoLogin, 参数: %FF"},
          {LogLevel::Error, NO_PARAMS_ERROR}},
         {}},
        {"escapes that do not decode stay as they are, the others still decode",
         MessageUrl("qavoLogin", R"({"callback":"cb","note":"%FF%E4%B8%AD"})"),
         {},
         {R"(window.cb('{"success":true,"token":"token-1"}'))"},
         std::vector<LogEntry>{
             {LogLevel::Warning,
              "URL解码失败: \"%FF\" at byte 26 is not part of a UTF-8 character; it stays as it is"}} +
             Received("qavoLogin", R"({"callback":"cb","note":"%FF中"})"),
         {"Login"}},
        {"params encoded twice are decoded by the host",
         "webpane://qavo?method=qavoLogin&params=" + twice,
         {},
         {R"(window.cb('{"success":true,"token":"token-1"}'))"},
         Received("qavoLogin", R"({"callback":"cb"})"),
         {"Login"}},
        {"params encoded once still lose a percent escape of their own",
         MessageUrl("qavoLogin", R"({"callback":"a%62"})"),
         {},
         {R"(window.ab('{"success":true,"token":"token-1"}'))"},
         Received("qavoLogin", R"({"callback":"ab"})"),
         {"Login"}},
        {"login record",
         MessageUrl("qavoRecordLogin", std::nullopt),
         {},
         {},
         Received("qavoRecordLogin", "{}") + std::vector<LogEntry>{{LogLevel::Info, "Qavo 用户登入记录成功"}},
         {"LoginEvent"}},
        {"registration record",
         MessageUrl("qavoRecordRegistration", "{}"),
         {},
         {},
         Received("qavoRecordRegistration", "{}") + std::vector<LogEntry>{{LogLevel::Info, "Qavo 用户注册记录成功"}},
         {"CompletedRegistrationEvent"}},
        {"a failed record only logs",
         MessageUrl("qavoRecordRegistration", "{}"),
         [](PageBridgeTest& t) { t.BreakSdk("no SDK"); },
         {},
         Received("qavoRecordRegistration", "{}") +
             std::vector<LogEntry>{{LogLevel::Error, "Qavo 用户注册记录失败: no SDK"}},
         {}},
        {"init runs the SDK initialisation again",
         MessageUrl("qavoInit", std::nullopt),
         {},
         {},
         Received("qavoInit", "{}") + std::vector<LogEntry>{{LogLevel::Info, "Qavo SDK 初始化完成"}},
         {}},
        {"a failed init still writes its line",
         MessageUrl("qavoInit", std::nullopt),
         [](PageBridgeTest& t) { t.BreakSdk("no SDK"); },
         {},
         Received("qavoInit", "{}") + std::vector<LogEntry>{{LogLevel::Error, "Qavo SDK 初始化失败: no SDK"},
                                                            {LogLevel::Error, "错误堆栈: …"},
                                                            {LogLevel::Info, "Qavo SDK 初始化完成"}},
         {}},
    };
    for (const auto& c : cases) {
        Run(c);
    }
}

// A repeated init must not rebuild a working SDK, since a new root would lose the token. Three
// things show that it does not: the helper is not built again, the root is the same object and the
// token is still there.
TEST_F(PageBridgeTest, AnInitRequestKeepsTheWorkingSdkAndItsSession) {
    const auto root = Qavo::Sdk::Veyl::QavoSDK::Instance();
    Qavo::Sdk::Veyl::QavoSDK::AuthClient()->Info().SetToken(std::string("tok"));
    // Read after the root and the auth client have been asked for, so a build caused by that
    // access is already counted.
    const int builds = helperBuilds;
    Send(MessageUrl("qavoInit", std::nullopt));
    Send(MessageUrl("qavoInit", "{}"));
    EXPECT_EQ(helperBuilds, builds);
    EXPECT_EQ(Qavo::Sdk::Veyl::QavoSDK::Instance(), root);
    EXPECT_EQ(Qavo::Sdk::Veyl::QavoSDK::AuthClient()->Info().Token(), "tok") << "nobody was signed out";
}

// Both decodings, as the page-side tests' stand-in host does them too.
TEST_F(PageBridgeTest, SharedPageMessagesAreReceivedWithTheirParamsDecodedTwice) {
    const auto messages = TestSupport::PageMessageCases().at("messages");
    // An empty list would let the loop pass without checking a single message.
    ASSERT_FALSE(messages.empty());
    for (const auto& c : messages) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        driver.ClearLogs();
        Send(c.at("url"));
        const auto info = driver.LogTexts(LogLevel::Info);
        ASSERT_FALSE(info.empty());
        // The received line is the first info line of a message. What the method itself logs
        // afterwards differs from case to case and is left alone here.
        EXPECT_EQ(info[0], "收到 H5 消息 - 方法: " + c.at("method").get<std::string>() +
                               ", 参数: " + c.at("params").get<std::string>());
    }
}

TEST_F(MessageTable, SecurityRules) {
    // The URL pointer is captured by value, so the returned arrangement can run after this
    // lambda's own call has ended.
    auto showPage = [](const char* url) { return [url](PageBridgeTest& t) { t.Page().Navigate(url); }; };
    // The order of these cases matters: the page an arrangement navigates to stays shown for the
    // cases after it. The fourth leaves a page of the configured extra origin, and the cases
    // without an arrangement are sent from there. If an untrusted page were shown last, they would
    // be rejected for their origin before their own rule was reached. The fourth also shows that
    // the host is compared without regard to case, as CDN.test matches cdn.test.
    const MessageCase cases[] = {
        {"a message from an untrusted page is dropped",
         MessageUrl("qavoLogin", std::nullopt),
         showPage("https://evil.test/game.html"),
         {},
         {{LogLevel::Warning, "已拒绝来自不受信任页面的消息: https://evil.test"}},
         {}},
        {"a look-alike host is not the portal",
         MessageUrl("qavoRecordLogin", std::nullopt),
         showPage("https://game.test.evil.test/index.html"),
         {},
         {{LogLevel::Warning, "已拒绝来自不受信任页面的消息: https://game.test.evil.test"}},
         {}},
        {"another port is another origin",
         MessageUrl("qavoRecordLogin", std::nullopt),
         showPage("https://game.test:8443/index.html"),
         {},
         {{LogLevel::Warning, "已拒绝来自不受信任页面的消息: https://game.test:8443"}},
         {}},
        {"a configured extra origin is trusted",
         MessageUrl("qavoLogin", std::nullopt),
         showPage("https://CDN.test/play/"),
         {R"(window.onVeylCallback('{"success":true,"token":"token-1"}'))"},
         Received("qavoLogin", "{}"),
         {"Login"}},
        {"a message whose callback name is not a path is refused before it does anything",
         MessageUrl("qavoLogin", R"({"callback":"alert(document.cookie);x"})"),
         {},
         {},
         Received("qavoLogin", R"({"callback":"alert(document.cookie);x"})") +
             std::vector<LogEntry>{{LogLevel::Error, "回调函数名无效，已拒绝消息: alert(document.cookie);x"}},
         {}},
        {"a pay callback is checked the same way",
         MessageUrl("qavoPay", R"({"callback":"x'+y","item":{"quantity":1.5}})"),
         {},
         {},
         Received("qavoPay", R"({"callback":"x'+y","item":{"quantity":1.5}})") +
             std::vector<LogEntry>{{LogLevel::Error, "回调函数名无效，已拒绝消息: x'+y"}},
         {}},
        {"a callback through a browser built-in is refused like an invalid name",
         MessageUrl("qavoLogout", R"({"callback":"document.write"})"),
         {},
         {},
         Received("qavoLogout", R"({"callback":"document.write"})") +
             std::vector<LogEntry>{{LogLevel::Error, "回调函数名无效，已拒绝消息: document.write"}},
         {}},
        {"a pay failure quoting the page's own value cannot become script in the page",
         MessageUrl("qavoPay", R"({"callback":"document.write","item":{"unitPrice":"<img src=x onerror=alert(1)>"}})"),
         {},
         {},
         Received("qavoPay", R"({"callback":"document.write","item":{"unitPrice":"<img src=x onerror=alert(1)>"}})") +
             std::vector<LogEntry>{{LogLevel::Error, "回调函数名无效，已拒绝消息: document.write"}},
         {}},
        {"the browser opens web addresses",
         MessageUrl("openExternalBrowser", R"({"url":"https://help.test/a?b=c&d=e"})"),
         {},
         {},
         Received("openExternalBrowser", R"({"url":"https://help.test/a?b=c&d=e"})"),
         {},
         {"https://help.test/a?b=c&d=e"}},
        {"http is a web address too",
         MessageUrl("openExternalBrowser", R"({"url":"HTTP://help.test/"})"),
         {},
         {},
         Received("openExternalBrowser", R"({"url":"HTTP://help.test/"})"),
         {},
         {"HTTP://help.test/"}},
        {"a script URL is refused",
         MessageUrl("openExternalBrowser", R"j({"url":"javascript:alert(1)"})j"),
         {},
         {},
         Received("openExternalBrowser", R"j({"url":"javascript:alert(1)"})j") +
             std::vector<LogEntry>{{LogLevel::Warning, "拒绝打开不允许的链接: javascript:alert(1)"}},
         {}},
        {"a file URL is refused",
         MessageUrl("openExternalBrowser", R"({"url":"file:///etc/passwd"})"),
         {},
         {},
         Received("openExternalBrowser", R"({"url":"file:///etc/passwd"})") +
             std::vector<LogEntry>{{LogLevel::Warning, "拒绝打开不允许的链接: file:///etc/passwd"}},
         {}},
        {"mail, telephone and text-message links go to the system",
         MessageUrl("openExternalBrowser", R"({"url":"mailto:help@game.test"})"),
         {},
         {},
         Received("openExternalBrowser", R"({"url":"mailto:help@game.test"})"),
         {},
         {"mailto:help@game.test"}},
        {"an Android intent URL is refused",
         MessageUrl("openExternalBrowser", R"({"url":"intent://scan/#Intent;scheme=zxing;end"})"),
         {},
         {},
         Received("openExternalBrowser", R"({"url":"intent://scan/#Intent;scheme=zxing;end"})") +
             std::vector<LogEntry>{{LogLevel::Warning, "拒绝打开不允许的链接: intent://scan/#Intent;scheme=zxing;end"}},
         {}},
        {"no URL is refused",
         MessageUrl("openExternalBrowser", "{}"),
         {},
         {},
         Received("openExternalBrowser", "{}") + std::vector<LogEntry>{{LogLevel::Warning, "拒绝打开不允许的链接: "}},
         {}},
    };
    for (const auto& c : cases) {
        Run(c);
    }
}

// The origin is checked twice, once when the message arrives and again when its answer is
// delivered. The login is accepted here because the portal is still shown, and the answer is
// dropped because the page has changed in between.
TEST_F(PageBridgeTest, AReplyWaitsForATrustedPage) {
    Page().Navigate(MessageUrl("qavoLogin", R"({"callback":"cb"})"));
    Page().Navigate("https://evil.test/phish.html");  // before the answer arrives
    // Removes the two lines about the received message, so that the dropped reply's warning is the
    // whole log.
    driver.ClearLogs();
    driver.StepFrames(2);
    EXPECT_TRUE(Replies().empty());
    EXPECT_EQ(driver.LogEntries(),
              (std::vector<LogEntry>{{LogLevel::Warning, "当前页面来源不受信任，已丢弃回复: https://evil.test"}}));
}

TEST_F(PageBridgeTest, AReplyIsDroppedOnceTheWebViewIsGone) {
    // A payment answers only when the app resumes: time enough for the view to go.
    Page().Navigate(MessageUrl("qavoPay", R"({"callback":"cb","orderId":"o"})"));
    // Long enough for the purchase to reach the payment page; its outcome is still open when the
    // view is destroyed.
    driver.StepFrames(2);
    // A copy of the handle is kept to test that the view is gone and to look up its scripted
    // backend afterwards.
    auto view = app->WebView();
    Engine::Component::Destroy(view);
    driver.Step();
    ASSERT_FALSE(view);
    driver.ClearLogs();
    driver.PauseAndResume();
    driver.Step();
    EXPECT_TRUE(Platform::ScriptedWebViewBackend::Of(view).Scripts().empty());
    EXPECT_TRUE(driver.LogTexts(LogLevel::Warning).empty());
    EXPECT_TRUE(driver.LogTexts(LogLevel::Error).empty());
    // The two lines are the result and the success note, so the payment's handler ran to its end
    // although there was no page to answer.
    ASSERT_EQ(driver.LogTexts(LogLevel::Info).size(), 2u) << "the result was still delivered and logged";
    EXPECT_EQ(driver.LogTexts(LogLevel::Info)[1].rfind("支付成功: ", 0), 0u);
}

// The reply is addressed to the document that asked; the page says whether it ran, and the
// host logs what went wrong.
TEST_F(PageBridgeTest, AReplyIsAddressedToTheAskingDocumentAndItsResultIsLogged) {
    // Taken before the navigation, because the other page of the same origin gets a key of its
    // own.
    const std::string asking = Page().DocumentKey();
    Page().Navigate(MessageUrl("qavoLogin", R"({"callback":"cb"})"));
    Page().Navigate("https://game.test/other.html");  // the same origin, another document
    ASSERT_NE(Page().DocumentKey(), asking);
    driver.StepFrames(2);
    // The origin is still trusted, so the reply is sent, but it carries the key of the document
    // that asked. The "[to …]" prefix appears because that key no longer matches the page shown.
    EXPECT_EQ(Replies(), (std::vector<std::string>{"[to " + asking + R"(] window.cb('{"success":true,"token":"token-1"}'))"}));

    struct Case {
        const char* name;
        std::string callback;
        Platform::Payload result;  // what the script evaluated to
        std::vector<LogEntry> logs;
    };
    // The text a reply script evaluates to decides what is logged. Delivery and an empty value are
    // silent, a vanished document is a warning, and a refused path or a callback that threw is an
    // error. The line break in the thrown message becomes a blank, which keeps the log entry on
    // one line.
    const Case cases[] = {
        {"delivered", "cb", {0, "qavo-reply:delivered", {}}, {}},
        {"a backend without a value", "cb", {0, "", {}}, {}},
        {"the document is gone", "cb", {0, "qavo-reply:gone", {}},
         {{LogLevel::Warning, "发出请求的页面已不在，已丢弃回复: cb"}}},
        {"an element id on the way", "log.ownerDocument.write", {0, "qavo-reply:refused:object:0", {}},
         {{LogLevel::Error,
           "页面回调无效，已丢弃回复: log.ownerDocument.write (\"log\" is not a plain object of the page's own (it is "
           "a DOM node, the window, the document, the location or a built-in object))"}}},
        {"the callback threw, its message on one line", "cb", {1, "TypeError: no\nmore", {}},
         {{LogLevel::Error, "页面回调出错: cb: TypeError: no more"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page().SetScriptHandler([&](const std::string&) { return c.result; });
        Page().Navigate(MessageUrl("qavoLogout", Json{{"callback", c.callback}}.dump()));
        // The message's own lines are written during Navigate(), so clearing here leaves just what
        // the reply's result adds.
        driver.ClearLogs();
        // One frame more than for the answer alone, as the script's result has to come back too
        // before it can be logged.
        driver.StepFrames(3);
        ExpectLogs(driver.LogEntries(), c.logs);
    }
}

// Back pressed twice: the view closes, its destruction waits for the end of the frame, and the
// answers already queued for this frame find it closing.
TEST_F(PageBridgeTest, RepliesToAClosingViewAreDroppedAndTheRestOfTheFrameGoesOn) {
    Page().Navigate(MessageUrl("qavoLogin", R"({"callback":"a"})"));
    Page().Navigate(MessageUrl("qavoLogout", R"({"callback":"b"})"));
    // The app's own answer finishes the activity, which needs the JVM: this view closes on its own.
    auto& shouldClose = app->WebView()->OnShouldClose();
    // The id of the app's own subscription is not known here, so ids are tried from zero until no
    // subscriber is left. The bound of 1000 keeps the loop finite if that does not happen.
    for (int id = 0; shouldClose.Count() > 0 && id < 1000; ++id) {
        shouldClose.Unsubscribe(id);
    }
    shouldClose.Subscribe([](auto) { return true; });
    ASSERT_TRUE(Page().PressBack());
    // Confirms the state under test: the view has agreed to close but still exists, which differs
    // from the test where it is already destroyed.
    ASSERT_TRUE(app->WebView()->IsClosing());
    driver.ClearLogs();
    driver.StepFrames(2);
    // Two warnings in the order of the messages show that dropping the first answer does not stop
    // the second from being handled.
    EXPECT_EQ(driver.LogTexts(LogLevel::Warning),
              (std::vector<std::string>{"网页视图正在关闭，已丢弃回复: a", "网页视图正在关闭，已丢弃回复: b"}));
    EXPECT_TRUE(driver.LogTexts(LogLevel::Error).empty()) << ::testing::PrintToString(driver.LogEntries());
}

// A second login sent before the first is answered takes its place; a page callback that logs in
// again from inside its reply gets the answer to that new login.
TEST_F(PageBridgeTest, PendingLoginsKeepTheNewestCallback) {
    Page().Navigate(MessageUrl("qavoLogin", R"({"callback":"first"})"));
    Page().Navigate(MessageUrl("qavoLogin", R"({"callback":"second"})"));
    driver.StepFrames(2);
    // Both logins are sent in the same frame, and there is one reply, to the second callback;
    // "first" is not answered at all.
    EXPECT_EQ(Replies(), (std::vector<std::string>{R"(window.second('{"success":true,"token":"token-1"}'))"}));

    // Runs the handler while the reply is being delivered. That makes the login inside it arrive
    // before the bridge has finished with the one it is answering, and the new request must not be
    // wiped out when that finishes.
    Page().SetEvaluationTiming(Platform::ScriptedWebViewBackend::EvaluationTiming::Immediate);
    int again = 0;
    Page().SetScriptHandler([&](const std::string& script) {
        // The counter is reached only for a matching script, thanks to the short circuit, and lets
        // a single nested login through. Without it, a repeated onceMore reply would start another
        // one.
        if (ShownReply(script, Page().DocumentKey()).rfind("window.onceMore(", 0) == 0 && again++ == 0) {
            Page().Navigate(MessageUrl("qavoLogin", R"({"callback":"afterwards"})"));
        }
        return Platform::Payload{};
    });
    // A second token tells the later replies apart from the first one, which stays in the list.
    helper->fake.loginToken = "token-2";
    Page().Navigate(MessageUrl("qavoLogin", R"({"callback":"onceMore"})"));
    driver.StepFrames(3);
    EXPECT_EQ(Replies(),
              (std::vector<std::string>{R"(window.second('{"success":true,"token":"token-1"}'))",
                                        R"(window.onceMore('{"success":true,"token":"token-2"}'))",
                                        R"(window.afterwards('{"success":true,"token":"token-2"}'))"}));
}

// Texts that a naive reply call breaks: the page must receive exactly the JSON text.
const char* const AWKWARD_TEXTS[] = {
    "it's",
    R"(back\slash and \' and \\')",
    R"(a "quoted" word)",
    "line\nbreak\r\nand\u2028separators\u2029",
    "emoji 😀 and 中文",
    "'); alert(1); ('",
};

TEST_F(PageBridgeTest, AwkwardTokensReachThePageUnchanged) {
    const bool node = TestSupport::HaveNode();
    for (const char* token : AWKWARD_TEXTS) {
        SCOPED_TRACE(token);
        helper->fake.loginToken = std::string(token);
        const auto before = Replies().size();
        Send(MessageUrl("qavoLogin", R"({"callback":"cb"})"));
        ASSERT_EQ(Replies().size(), before + 1);
        const std::string script = Page().Scripts().back();
        // The same JSON is built independently of the bridge. What arrives in the page has to
        // equal it byte for byte, not merely parse to the same value.
        const std::string json = Json{{"success", true}, {"token", token}}.dump();
        EXPECT_EQ(Replies().back().rfind("window.cb('", 0), 0u) << script;
        if (node) {
            // The raw script is executed rather than its readable form, so the escaping is judged
            // by a real JavaScript engine.
            const std::string received = RunInNode(script, "cb", Page().DocumentKey());
            EXPECT_EQ(received, json);
            EXPECT_EQ(Engine::Json::Parse(received)["token"], token);
        }
    }
    // Placed after the loop, so the number and the beginning of the replies are checked even
    // without node. The skip then records that the texts themselves were not compared.
    if (!node) {
        GTEST_SKIP() << "node is not installed: the scripts were not run";
    }
}

TEST_F(PageBridgeTest, AwkwardFailureMessagesReachThePageUnchanged) {
    const bool node = TestSupport::HaveNode();
    for (const char* message : AWKWARD_TEXTS) {
        SCOPED_TRACE(message);
        helper->fake.loginFailure = std::string(message);
        const auto before = Replies().size();
        Send(MessageUrl("qavoLogin", std::nullopt));
        ASSERT_EQ(Replies().size(), before + 1);
        const std::string json = Json{{"success", false}, {"message", message}}.dump();
        if (node) {
            // The message has no params, so the reply goes to the default callback, and that is
            // the name to define in node.
            EXPECT_EQ(RunInNode(Page().Scripts().back(), "onVeylCallback", Page().DocumentKey()), json);
        }
    }
    // The one escape the reply call must make, seen in the text itself.
    helper->fake.loginFailure = std::string("it's");
    // Needs no node, so the escape is checked on machines without it too. JSON leaves an
    // apostrophe as it is, but the reply puts the JSON into a single-quoted JavaScript string,
    // where it would end the text early.
    Send(MessageUrl("qavoLogin", std::nullopt));
    EXPECT_EQ(Replies().back(), R"(window.onVeylCallback('{"success":false,"message":"it\'s"}'))");
}

// ---- Hostile pages ----

// A JSON object holding `depth` levels of arrays in all, the object counting as the first.
std::string NestedParams(std::size_t depth) {
    // The object is one level, so there are depth - 1 arrays: a depth of 3 gives "a":[[]]. The
    // depth has to be at least 2, since 1 leaves the member without a value and 0 wraps round.
    return R"({"callback":"cb","a":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

TEST_F(PageBridgeTest, ParamsBeyondTheLimitsFailLikeUnparsableText) {
    struct Case {
        const char* name;
        std::string params;  // as the component hands them over
        std::string failure;
    };
    // The text around the filler takes 24 bytes, so 20 * 1024 * 1024 letters make 20971520 + 24 =
    // 20971544 bytes, the number in the expected message.
    const std::string huge = R"({"callback":"cb","a":")" + std::string(20 * 1024 * 1024, 'x') + "\"}";
    // The object's first 21 bytes come before the arrays. With 64 arrays the last one opens level
    // 65 at byte 21 + 64 = 85, and the deeper text stops at the same byte. For the size limit,
    // 1048576 - 23 letters plus 24 make 1048577, one too many. The NUL case passes an explicit
    // length, because a string built from the literal alone would end at the NUL.
    const Case cases[] = {
        {"65 levels", NestedParams(65), "解析参数失败: Invalid JSON: nested deeper than 64 levels at byte 85"},
        {"100,000 levels", NestedParams(100000), "解析参数失败: Invalid JSON: nested deeper than 64 levels at byte 85"},
        {"20 MB", huge, "解析参数失败: The parameters are 20971544 bytes long, more than the 1048576 allowed"},
        {"one byte over 1 MiB", R"({"callback":"cb","a":")" + std::string(1024 * 1024 - 23, 'x') + "\"}",
         "解析参数失败: The parameters are 1048577 bytes long, more than the 1048576 allowed"},
        {"a NUL byte and text after it", std::string("{\"callback\":\"cb\",\"item\":5}\0garbage", 33),
         "解析参数失败: Invalid JSON: a NUL byte at byte 27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver.ClearLogs();
        Send(MessageUrl("qavoLogin", c.params));
        const auto logs = driver.LogEntries();
        // Exactly two lines: the received message and the failure. The indented form is missing,
        // as nothing was parsed.
        ASSERT_EQ(logs.size(), 2u) << ::testing::PrintToString(logs);
        EXPECT_EQ(logs[1], (LogEntry{LogLevel::Error, c.failure}));
        EXPECT_LE(logs[0].text.size(), 2200u) << "the received line is cut";
        EXPECT_TRUE(Calls().empty());
        EXPECT_TRUE(Replies().empty());
    }
    // The log still holds the last case, since it is cleared at the top of the loop. The NUL case
    // therefore has to stay last in the table.
    const std::string received = driver.LogEntries()[0].text;
    EXPECT_EQ(received.rfind("收到 H5 消息 - 方法: qavoLogin, 参数: {\"callback\":\"cb\",\"item\":5}", 0), 0u);
}

// How the log shows NestedParams(depth): each array on lines of its own, four blanks a level.
std::string ShownNestedParams(std::size_t depth) {
    // For a depth of 4 the text after "a": opens two arrays, followed by 8 and 12 blanks, writes
    // the innermost as [] on its line, then closes the two after 8 and 4 blanks. The brace of the
    // object ends it.
    std::string text = "{\n    \"callback\": \"cb\",\n    \"a\": ";
    const auto blanks = [](std::size_t level) { return std::string(4 * level, ' '); };
    for (std::size_t level = 2; level < depth; ++level) {
        text += "[\n" + blanks(level);
    }
    text += "[]";
    // Counts down to 2 and stops at 1, so the unsigned level cannot wrap round. For a depth of 2
    // neither loop runs and the single array is just [].
    for (std::size_t level = depth - 1; level >= 2; --level) {
        text += "\n" + blanks(level - 1) + "]";
    }
    return text + "\n}";
}

TEST_F(PageBridgeTest, ParamsAtTheLimitsAreHandledWithTheIndentedLogCut) {
    // With the 24 bytes around it this makes exactly 1048576 bytes, the largest size allowed.
    const std::string longText(1024 * 1024 - 24, 'x');
    const struct {
        std::string params;
        std::string shown;  // all of it; the log shows its first 2048 bytes
    } cases[] = {
        {NestedParams(64), ShownNestedParams(64)},
        {R"({"callback":"cb","a":")" + longText + "\"}", "{\n    \"callback\": \"cb\",\n    \"a\": \"" + longText + "\"\n}"},
    };
    for (const auto& c : cases) {
        // Traces the size and not the text, which would put a megabyte into a failure message.
        SCOPED_TRACE(c.params.size());
        driver.ClearLogs();
        const auto scripts = Replies().size();
        Send(MessageUrl("qavoLogin", c.params));
        ASSERT_EQ(Replies().size(), scripts + 1);
        EXPECT_EQ(Replies().back(), R"(window.cb('{"success":true,"token":"token-1"}'))");
        const auto info = driver.LogTexts(LogLevel::Info);
        ASSERT_GE(info.size(), 2u);
        // The expectation below assumes that the text was cut, so a case with 2048 bytes or fewer
        // must not get that far.
        ASSERT_GT(c.shown.size(), 2048u);
        // The cut applies to the log alone: the first 2048 bytes are shown with the full size
        // after them, while the login itself goes through and is answered.
        EXPECT_EQ(info[1],
                  "jsonObject:" + c.shown.substr(0, 2048) + "… (" + std::to_string(c.shown.size()) + " bytes in all)");
    }
}

// ---- Payments ----

class PayTest : public PageBridgeTest {
protected:
    // The marker tells a purchase that did not reach the helper from one that reached it with
    // empty members.
    std::string SentPayment() const {
        return helper->lastPayment ? Engine::Json::Write(*helper->lastPayment) : std::string("<none>");
    }
};

TEST_F(PayTest, PaymentParametersFillTheRequest) {
    struct Case {
        const char* name;
        std::string params;
        std::string sent;  // the PaymentData handed to the platform, as JSON
    };
    // Missing and null differ for the currency: missing gives USD, null gives an empty text.
    // Prices and quantities may be numbers or texts, with blanks and a plus sign allowed, so "\t+2
    // " is 2, and 2.0 counts as whole. A number given for a text member is turned into text, as
    // itemId 7 becomes "7". The currency is read from the item but sent beside it.
    const Case cases[] = {
        {"every member",
         R"({"orderId":"o-1","callbackUrl":"https://game.test/cb","message":"hi","item":{"itemId":"gem","itemName":"Gem","unitPrice":"0.1","quantity":"3","imageUrl":"https://cdn.test/gem.png","description":"A gem","currency":"TWD"}})",
         R"({"orderId":"o-1","callbackUrl":"https://game.test/cb","message":"hi","currency":"TWD","item":{"itemId":"gem","itemName":"Gem","unitPrice":0.1,"quantity":3,"imageUrl":"https://cdn.test/gem.png","description":"A gem"}})"},
        {"no item: empty texts, 0.0, 0 and USD", R"({"orderId":"o-2"})",
         R"({"orderId":"o-2","callbackUrl":"","message":"","currency":"USD","item":{"itemId":"","itemName":"","unitPrice":0.0,"quantity":0,"imageUrl":"","description":""}})"},
        {"a null currency is empty, not USD", R"({"item":{"currency":null}})",
         R"({"orderId":"","callbackUrl":"","message":"","currency":"","item":{"itemId":"","itemName":"","unitPrice":0.0,"quantity":0,"imageUrl":"","description":""}})"},
        {"numbers for the price and a zero fraction for the quantity",
         R"({"item":{"unitPrice":0.1,"quantity":2.0,"itemId":7}})",
         R"({"orderId":"","callbackUrl":"","message":"","currency":"USD","item":{"itemId":"7","itemName":"","unitPrice":0.1,"quantity":2,"imageUrl":"","description":""}})"},
        {"number texts with blanks around them and a leading sign",
         R"({"item":{"unitPrice":" +1.5 ","quantity":"\t+2 "}})",
         R"({"orderId":"","callbackUrl":"","message":"","currency":"USD","item":{"itemId":"","itemName":"","unitPrice":1.5,"quantity":2,"imageUrl":"","description":""}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the previous case's payment, so a purchase that was not made shows as missing
        // and does not pass with old data.
        ResetPlatform();
        Send(MessageUrl("qavoPay", c.params));
        EXPECT_EQ(SentPayment(), c.sent);
    }
}

TEST_F(PayTest, ASuccessfulPaymentRepliesOnResumeWithTheOrderIdThePageSent) {
    // The apostrophes have to survive in the payment id. They appear plain in the calls and the
    // log, and escaped in the reply script.
    helper->fake.paymentId = "pay-'1'";
    const std::string params =
        R"({"callback":"qavoBridge._reply.pay1","orderId":"game-order-9","item":{"itemId":"gem","quantity":1}})";
    // Send() would also pause and resume, which ends the payment at once; the state in between is
    // what has to be seen here.
    Page().Navigate(MessageUrl("qavoPay", params));
    driver.StepFrames(2);
    EXPECT_EQ(helper->fake.calls,
              (std::vector<std::string>{"Pay(game-order-9,null)", "OpenPaymentURL(https://pay.test/pay-1,pay-'1')"}));
    EXPECT_TRUE(Replies().empty()) << "the user has not come back from the payment page yet";

    driver.ClearLogs();
    driver.PauseAndResume();
    driver.Step();
    const std::string reply =
        R"({"success":true,"orderId":"game-order-9","paymentId":"pay-'1'","transactionUrl":"https://pay.test/pay-1"})";
    EXPECT_EQ(
        Replies(),
        (std::vector<std::string>{
            R"(window.qavoBridge._reply.pay1('{"success":true,"orderId":"game-order-9","paymentId":"pay-\'1\'","transactionUrl":"https://pay.test/pay-1"}'))"}));
    const auto logs = driver.LogEntries();
    ASSERT_EQ(logs.size(), 2u) << ::testing::PrintToString(logs);
    EXPECT_EQ(logs[0].level, LogLevel::Info);
    // What follows the prefix is parsed and checked by member, so the expectation does not depend
    // on the exact text of the whole result.
    const auto result = Engine::Json::ParseObject(logs[0].text.substr(std::string("result:").size()));
    EXPECT_EQ(logs[0].text.rfind("result:", 0), 0u);
    EXPECT_EQ(result["Data"]["orderId"], "game-order-9");
    EXPECT_EQ(result["Info"]["PaymentId"], "pay-'1'");
    EXPECT_EQ(result["Info"]["OrderTime"], 1700000000000);
    EXPECT_EQ(result["Exception"], nullptr);
    // The log line carries the JSON itself. The apostrophes are escaped in the script alone, which
    // is why the two expectations are written separately.
    EXPECT_EQ(logs[1], (LogEntry{LogLevel::Info, "支付成功: " + reply}));
}

TEST_F(PayTest, PaymentOutcomesAndTheirLines) {
    // The facade's fixed failure text, then what really went wrong.
    const auto failed = [](const std::string& reason) {
        // The reason is inserted as it stands, so it must not contain characters that JSON or the
        // JavaScript string would escape. The cases that quote values spell out their reply in
        // full.
        return R"({"success":false,"error":"PaymentId or TransactionUrl is empty","reason":")" + reason + R"("})";
    };
    struct Case {
        const char* name;
        std::string params;
        std::function<void(PayTest&)> arrange;
        std::vector<std::string> scripts;
        std::vector<std::string> logTexts;  // after the two "received" lines; "…" ends a prefix
        std::vector<std::string> calls;
    };
    // Bad params are caught before the purchase, so those cases list no calls. Quotes in their
    // messages are escaped twice: a quote becomes \" in the JSON, and the backslash is doubled for
    // the JavaScript string. 2147483648 is one above the largest int32. The long price is cut
    // after 32 characters, and its "<" travels as an escape in the JSON but stays plain in the
    // log. The excerpt's line ends with a quote after the ellipsis, so ExpectLogs() compares it in
    // full.
    const Case cases[] = {
        {"no callback: the purchase is made, nothing replies, no note",
         R"({"orderId":"o"})",
         {},
         {},
         {"result:…"},
         {"Pay(o,null)", "OpenPaymentURL(https://pay.test/pay-1,pay-1)"}},
        {"the platform made no payment",
         R"({"callback":"cb","orderId":"o"})",
         [](PayTest& t) { t.helper->fake.payFailure = "Order id is required"; },
         {"window.cb('" + failed("Order id is required") + "')"},
         {"result:…", "支付失败: PaymentId or TransactionUrl is empty", "支付失败: "},
         {"Pay(o,null)"}},
        {"the platform made no payment, no callback",
         R"({"orderId":"o"})",
         [](PayTest& t) { t.helper->fake.payFailure = "declined"; },
         {},
         {"result:…", "支付失败: PaymentId or TransactionUrl is empty", "支付失败: "},
         {"Pay(o,null)"}},
        {"a purchase the facade catches",
         R"({"callback":"cb","orderId":"o"})",
         [](PayTest& t) { t.BreakSdk("no SDK"); },
         {"window.cb('" + failed("no SDK") + "')"},
         {"Qavo 购买失败: no SDK", "result:…", "支付失败: PaymentId or TransactionUrl is empty", "支付失败: "},
         {}},
        {"the payment page cannot be opened",
         R"({"callback":"cb","orderId":"o"})",
         [](PayTest& t) { t.helper->fake.openFailure = "No browser to open the page"; },
         {R"(window.cb('{"success":false,"error":"The payment page could not be opened","reason":"No browser to open the page"}'))"},
         {"result:…", "支付失败: The payment page could not be opened", "支付失败: "},
         {"Pay(o,null)", "OpenPaymentURL(https://pay.test/pay-1,pay-1)"}},
        {"a quantity that is not whole makes no purchase",
         R"({"callback":"cb","item":{"quantity":2.5}})",
         {},
         {R"(window.cb('{"success":false,"error":"\\"quantity\\" is not a whole number in the int32 range: \\"2.5\\""}'))"},
         {"支付处理异常: \"quantity\" is not a whole number in the int32 range: \"2.5\""},
         {}},
        {"a quantity beyond int32",
         R"({"item":{"quantity":2147483648}})",
         {},
         {},
         {"支付处理异常: \"quantity\" is not a whole number in the int32 range: \"2147483648\""},
         {}},
        {"a price that is not a number",
         R"({"callback":"cb","item":{"unitPrice":"ten"}})",
         {},
         {R"(window.cb('{"success":false,"error":"\\"unitPrice\\" is not a number: \\"ten\\""}'))"},
         {"支付处理异常: \"unitPrice\" is not a number: \"ten\""},
         {}},
        {"a failure quotes no more than an excerpt of the page's text",
         R"({"callback":"cb","item":{"unitPrice":"<img src=x onerror=alert(document.cookie)>"}})",
         {},
         {R"(window.cb('{"success":false,"error":"\\"unitPrice\\" is not a number: \\"\\u003cimg src=x onerror=alert(documen…\\""}'))"},
         {"支付处理异常: \"unitPrice\" is not a number: \"<img src=x onerror=alert(documen…\""},
         {}},
        {"an item that is not an object",
         R"({"callback":"cb","item":"gem"})",
         {},
         {R"(window.cb('{"success":false,"error":"\\"item\\" must be a JSON object, got a string"}'))"},
         {"支付处理异常: \"item\" must be a JSON object, got a string"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPlatform();
        if (c.arrange) {
            // Runs after the reset and before the log is cleared, for the same reasons as in
            // MessageTable::Run().
            c.arrange(*this);
        }
        driver.ClearLogs();
        const auto before = Replies().size();
        Send(MessageUrl("qavoPay", c.params));
        const auto replies = Replies();
        EXPECT_EQ(std::vector<std::string>(replies.begin() + static_cast<std::ptrdiff_t>(before), replies.end()),
                  c.scripts);
        std::vector<LogEntry> expected = Received("qavoPay", c.params);
        for (const auto& text : c.logTexts) {
            // The level follows from the beginning of the text. Params that could not be processed
            // and an exception caught in the purchase are errors, while the result and the 支付失败
            // lines are info, although they report a failure.
            const bool error = text.rfind("支付处理异常", 0) == 0 || text.rfind("Qavo 购买失败", 0) == 0;
            expected.push_back({error ? LogLevel::Error : LogLevel::Info, text});
        }
        ExpectLogs(driver.LogEntries(), expected);
        EXPECT_EQ(helper->fake.calls, c.calls);
    }
}

}  // namespace

namespace {

// A purchase whose payment page was opened ends when the page that asked for it starts again
// (reloaded or replaced), so that a purchase of the new page is not refused for ever.
TEST_F(PayTest, APurchaseWaitingForTheUserEndsWhenItsPageStartsAgain) {
    Page().Navigate(MessageUrl("qavoPay", R"({"callback":"cb","orderId":"o-1"})"));
    driver.StepFrames(2);
    // Fatal, because the rest of the test has a meaning only if the purchase is waiting on an
    // opened payment page.
    ASSERT_EQ(helper->fake.calls, (std::vector<std::string>{"Pay(o-1,null)", "OpenPaymentURL(https://pay.test/pay-1,pay-1)"}));

    driver.ClearLogs();
    Page().StartPage();
    // Checked without a frame in between: the start of the page ends the purchase at once, with a
    // cancelled result that has no payment info.
    EXPECT_EQ(driver.LogTexts(LogLevel::Info),
              (std::vector<std::string>{
                  R"(result:{"Data":{"orderId":"o-1","callbackUrl":"","message":"","currency":"USD","item":{"itemId":"","itemName":"","unitPrice":0.0,"quantity":0,"imageUrl":"","description":""}},"Info":null,"Exception":"The purchase was cancelled","Response":null})",
                  "支付失败: The purchase was cancelled", "支付失败: "}));
    driver.PauseAndResume();
    driver.Step();
    // A resume would normally end a waiting payment. The count stays at three, so the cancelled
    // one is not reported a second time.
    EXPECT_EQ(driver.LogTexts(LogLevel::Info).size(), 3u) << "answered once";

    Page().FinishPage();
    Page().Navigate(MessageUrl("qavoPay", R"({"callback":"cb","orderId":"o-2"})"));
    driver.StepFrames(2);
    // The list was not reset, so it holds two calls for o-1 and two more for o-2; a refused second
    // purchase would leave it at two.
    EXPECT_EQ(helper->fake.calls.size(), 4u) << "the new page's purchase reaches the platform";
}

}  // namespace
