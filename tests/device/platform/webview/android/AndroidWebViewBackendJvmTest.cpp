// The Android backend under the web view component, over the stand-in android.webkit.WebView
// in a real JVM: the test thread is the engine's main thread and steps its frames; the
// stand-in's UI thread runs the view calls and the client's reports, as the desktop host has it.

#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"
#include "android-framework/AndroidStandInClasses.h"
#include "platform/java/AndroidClasses.h"
#include "platform/java/GlobalRef.h"
#include "platform/java/Proxy.h"
#include "platform/webview/WebView.h"
#include "platform/webview/WebViewEnvironment.h"
#include "platform/webview/android/AndroidWebViews.h"
#include "testing/support/AndroidStandIns.h"
#include "testing/support/JvmTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Platform {
namespace {

using Engine::GameObject;
using Engine::Handle;
using Java::GlobalRef;
using Java::Jvm;
using Java::LocalRef;
using Java::Android::ActivityClass;
using StandIns::Android::AndroidStandInClass;
using StandIns::Android::WebPageClass;

// Runs during static initialization, so the environment is registered before the tests start.
// GoogleTest takes ownership of the raw pointer and deletes it itself, so nothing here may free
// it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TestSupport::JvmTestEnvironment());

constexpr const char* PAGE = "https://game.test/index.html";

std::vector<std::string> Events(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : TestSupport::ToStrings(AndroidStandInClass::CallStatic<LocalRef<jobject>>(AndroidStandInClass::Method::Events))) {
        // A search that may start only at index 0 is a starts-with test: the prefix found further
        // inside an entry does not count.
        if (e.rfind(prefix, 0) == 0) {
            out.push_back(e);
        }
    }
    return out;
}

// Gives each test one WebView component whose backend is an AndroidWebViews, and the Java page
// behind it. Tests play Android's part by calling WebPageClass methods on page, then read the
// results from heard (what the component raised) or from Events (what the backend asked of the
// view).
class AndroidWebViewBackendTest : public testing::Test {
protected:
    void SetUp() override {
        AndroidStandInClass::CallStatic(AndroidStandInClass::Method::Reset);
        WebView::ResetGlobalSettings();
        // Has to follow the reset of the global settings. The load test sees it as
        // mediaNeedsGesture=false.
        WebView::SetAllowAutoPlay(true);
        auto activity = ActivityClass::New(ActivityClass::Method::Construct);
        // A JNI local reference is valid only on the thread that created it and for a limited
        // time, so the backend is given a global one.
        views = std::make_unique<AndroidWebViews>(GlobalRef(Jvm::Env(), activity.Get()));
        // The factory must be in place before the component is added below, since that is when the
        // view takes its backend. The previous factory is kept so that TearDown can put it back.
        m_previous = WebView::SetBackendFactory(views->Factory());
        object = GameObject::Create("WebPane");
        view = object->AddComponent<WebView>();
        // Each subscriber flattens its event to one line of text, so a test can compare kind,
        // content and order in a single vector.
        view->OnPageFinished().Subscribe([this](Handle<WebView>, int status, const std::string& url) {
            heard.push_back("finished " + std::to_string(status) + " " + url);
        });
        view->OnLoadingErrorReceived().Subscribe(
            [this](Handle<WebView>, int code, const std::string& message, const Payload& payload) {
                heard.push_back("error " + std::to_string(code) + " " + message + " " + payload.extra);
            });
        view->OnMessageReceived().Subscribe([this](Handle<WebView>, const Message& message) {
            heard.push_back("message " + message.path + " from " + message.pageUrl);
        });
        // The web view is made on the UI thread, so the latest page can be asked for only once
        // that thread has nothing left to do.
        UiIdle();
        page = GlobalRef(Jvm::Env(),
                         AndroidStandInClass::CallStatic<LocalRef<jobject>>(AndroidStandInClass::Method::LatestWebPage).Get());
        // A fatal failure in SetUp skips the test body, so no test calls into a null page.
        // TearDown still runs.
        ASSERT_TRUE(page) << "the backend made a web view";
    }
    void TearDown() override {
        if (object) {
            GameObject::Destroy(object);
        }
        // Destroying the object leads to work in a frame and on the UI thread. Both are let finish
        // while views still exists and before the factory and settings are put back for the next
        // test.
        driver.Step();
        UiIdle();
        WebView::SetBackendFactory(std::move(m_previous));
        WebView::ResetGlobalSettings();
    }

    // A timeout marks the test as failed, but the assertion returns only from this function: the
    // caller carries on with its next line. It must not be used while the UI thread waits for an
    // answer from the main thread, because no frame is stepped here.
    static void UiIdle(int timeoutMs = 10000) {
        ASSERT_TRUE(AndroidStandInClass::CallStatic<bool>(AndroidStandInClass::Method::AwaitUiIdle, timeoutMs));
    }

    // Steps frames until an event with the prefix was recorded: the UI thread may wait for
    // the main thread meanwhile.
    std::optional<std::string> StepUntilEvent(const std::string& prefix) {
        // The steady clock keeps the limit independent of changes to the system time. Events
        // already in the log match too, so a prefix should hold something unique, such as the
        // decision number. On timeout the result is empty, which fails both a comparison with text
        // and ASSERT_TRUE.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            driver.Step();
            if (auto found = Events(prefix); !found.empty()) {
                return found.back();
            }
            std::this_thread::yield();
        }
        return std::nullopt;
    }

    // The page's reports reach the component only on the main thread, in a frame.
    void Report() {
        // The order matters: the wait lets the reports be queued for the main thread, and the
        // frame then delivers them. Stepping first could run a frame with nothing in it yet.
        UiIdle();
        driver.Step();
    }

    // Members are destroyed in reverse order, so the driver, declared first, outlives the backend,
    // the handles and the page reference.
    Engine::TestDriver driver;
    std::unique_ptr<AndroidWebViews> views;
    Handle<GameObject> object;
    Handle<WebView> view;
    GlobalRef page;
    std::vector<std::string> heard;

private:
    WebView::BackendFactory m_previous;
};

TEST_F(AndroidWebViewBackendTest, TheViewIsMadeInTheActivityAndLoadsWithTheAppsSettings) {
    view->SetFrame(Rect{10, 20, 300, 200});
    // The log writes the colour as alpha, red, green, blue in bytes: alpha 0.5 * 255 = 127.5
    // rounds to 128, or 80 in hex, and red 1.0 becomes FF, giving #80FF0000.
    view->SetBackgroundColor(Color{1.0f, 0.0f, 0.0f, 0.5f});
    view->Load(PAGE);
    // The same address is loaded twice with only this changed between. The first entry must keep
    // cacheMode=-1 and the second show 2, so the settings are those in force at each load.
    view->SetCacheMode(CacheMode::NoCache);
    view->Load(PAGE);
    UiIdle();
    EXPECT_EQ(
        Events("webView.load("),
        (std::vector<std::string>{
            "webView.load(url=https://game.test/index.html,javaScript=true,domStorage=true,mediaNeedsGesture=false,"
            "cacheMode=-1,zoom=false,debugging=false)",
            "webView.load(url=https://game.test/index.html,javaScript=true,domStorage=true,mediaNeedsGesture=false,"
            "cacheMode=2,zoom=false,debugging=false)"}));
    // Placing a view does not show it: the frame arrives while shown is still false, as Show was
    // never called.
    EXPECT_EQ(Events("webView.place(").back(), "webView.place(left=10,top=20,width=300,height=200,shown=false)");
    EXPECT_EQ(Events("webView.setBackgroundColor(").back(), "webView.setBackgroundColor(#80FF0000)");
}

TEST_F(AndroidWebViewBackendTest, ShowAndHideFollowTheFrameClock) {
    int done = 0;
    // Without animation the completion runs without a frame being stepped, so done is already 1
    // after the UI wait.
    view->Show(false, TransitionEdge::None, 0.0f, [&] { ++done; });
    UiIdle();
    EXPECT_EQ(Events("webView.place(").back(), "webView.place(left=0,top=0,width=0,height=0,shown=true)");
    EXPECT_EQ(done, 1);
    view->Hide(true, TransitionEdge::Bottom, 0.5f, [&] { ++done; });
    // The two advances lie on either side of the 0.5 second transition: at 0.4 the view is still
    // shown and done stays 1, at 0.6 it is hidden and done becomes 2. Neither falls on the end
    // itself, where rounding could decide.
    driver.AdvanceSeconds(0.4);
    UiIdle();
    EXPECT_EQ(done, 1) << "a view being hidden stays until its transition ends";
    EXPECT_EQ(Events("webView.place(").back(), "webView.place(left=0,top=0,width=0,height=0,shown=true)");
    driver.AdvanceSeconds(0.2);
    UiIdle();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Events("webView.place(").back(), "webView.place(left=0,top=0,width=0,height=0,shown=false)");
}

TEST_F(AndroidWebViewBackendTest, PageReportsReachTheComponentOnTheMainThread) {
    WebPageClass::Call(page, WebPageClass::Method::Started, PAGE);
    // The first flag after the address tells whether there is history to go back to: false here
    // leaves CanGoBack() false, and true at the second commit turns it on.
    WebPageClass::Call(page, WebPageClass::Method::Committed, PAGE, false, false);
    WebPageClass::Call(page, WebPageClass::Method::Finished, PAGE);
    UiIdle();
    EXPECT_TRUE(heard.empty()) << "nothing is raised off the main thread";
    driver.Step();
    EXPECT_EQ(heard, std::vector<std::string>{"finished 200 https://game.test/index.html"});
    EXPECT_EQ(view->Url(), PAGE);
    EXPECT_FALSE(view->CanGoBack());

    const std::string second = "https://game.test/missing.html";
    WebPageClass::Call(page, WebPageClass::Method::Started, second);
    WebPageClass::Call(page, WebPageClass::Method::Committed, second, true, false);
    // The flag marks the failing request as the page itself. The status raises nothing on its own:
    // it is kept until Finished and reported there as 404 in place of 200.
    WebPageClass::Call(page, WebPageClass::Method::HttpError, second, true, 404, "Not Found");
    WebPageClass::Call(page, WebPageClass::Method::Finished, second);
    Report();
    EXPECT_EQ(heard.back(), "finished 404 https://game.test/missing.html") << "a failing status is still a page";
    EXPECT_TRUE(view->CanGoBack());

    // A failed load is an error, and Android's page-finished after it is not a page.
    heard.clear();
    WebPageClass::Call(page, WebPageClass::Method::Started, "https://down.test/");
    // This page is never committed. The failure alone is raised, with the address in the payload's
    // extra, and the Finished that follows adds nothing to heard.
    WebPageClass::Call(page, WebPageClass::Method::Failed, "https://down.test/", true, -6, "net::ERR_CONNECTION_REFUSED");
    WebPageClass::Call(page, WebPageClass::Method::Finished, "https://down.test/");
    // A subresource's failure is the page's business.
    WebPageClass::Call(page, WebPageClass::Method::Failed, "https://cdn.test/a.png", false, -2, "net::ERR_NAME_NOT_RESOLVED");
    Report();
    EXPECT_EQ(heard, std::vector<std::string>{"error -6 net::ERR_CONNECTION_REFUSED https://down.test/"});

    view->GoBack();
    UiIdle();
    EXPECT_EQ(Events("webView.goBack()").size(), 1u);
}

// A resource that is not the page fails as Android reports it (an HTTP error or an error of
// another frame or a subresource): the host's traffic shows it, the page neither fails nor takes
// its status.
TEST_F(AndroidWebViewBackendTest, AResourceThatIsNotThePageFailsAsTrafficNotAsThePage) {
    std::vector<std::string> traffic;
    // Traffic is observed on the environment, not on this test's view, and the lambda refers to a
    // local vector. The id is kept so that the subscription can end before that vector does.
    const int id = WebViewEnvironment::Current().OnTraffic().Subscribe([&](const WebViewTraffic& t) {
        if (t.kind == WebViewTrafficKind::ResourceError) {
            traffic.push_back(std::to_string(t.code) + " " + t.text + " @" + t.pageUrl);
        }
    });
    WebPageClass::Call(page, WebPageClass::Method::Started, PAGE);
    WebPageClass::Call(page, WebPageClass::Method::Committed, PAGE, false, false);
    WebPageClass::Call(page, WebPageClass::Method::HttpError, "https://game.test/missing.js", false, 404, "Not Found");
    // A request that got no HTTP answer has no status to show: the -2 is not passed on, the code
    // reads 0, and the error's name follows the address in parentheses.
    WebPageClass::Call(page, WebPageClass::Method::Failed, "https://cdn.test/a.png", false, -2,
                       "net::ERR_NAME_NOT_RESOLVED");
    WebPageClass::Call(page, WebPageClass::Method::HttpError, "https://ads.test/frame.html", false, 503, "");
    WebPageClass::Call(page, WebPageClass::Method::Finished, PAGE);
    Report();
    // Done before the expectations, once Report has delivered everything, so no later traffic can
    // reach the local vector.
    WebViewEnvironment::Current().OnTraffic().Unsubscribe(id);
    EXPECT_EQ(traffic, (std::vector<std::string>{
                           "404 https://game.test/missing.js @https://game.test/index.html",
                           "0 https://cdn.test/a.png (net::ERR_NAME_NOT_RESOLVED) @https://game.test/index.html",
                           "503 https://ads.test/frame.html @https://game.test/index.html",
                       }));
    EXPECT_EQ(heard, std::vector<std::string>{"finished 200 https://game.test/index.html"});
}

TEST_F(AndroidWebViewBackendTest, TheConsoleComesThroughTheChromeClientWithItsLevelAndSource) {
    // The console cases depend on this commit: it sets the origin that each message's source is
    // compared with.
    WebPageClass::Call(page, WebPageClass::Method::Committed, PAGE, false, false);
    Report();
    std::vector<ConsoleMessage> logged;
    view->OnConsoleMessage().Subscribe([&](Handle<WebView>, const ConsoleMessage& m) { logged.push_back(m); });
    // A script of another origin than the page's may be a frame's: it is named.
    struct Case {
        const char* level;
        const char* source;
        int line;
        ConsoleMessage expected;
    };
    // The line number is appended to the source only when it is not 0, so a.js at 12 gives
    // a.js:12. Port 443 is the default for https, so game.test:443 counts as the page's own
    // origin, while ads.test:8443 is foreign and keeps its port in the note. A data: source has no
    // origin to name and is called unknown; an empty source or the bare word undefined gets no
    // note. TIP becomes Info.
    const Case cases[] = {
        {"LOG", "https://game.test/a.js", 12, {ConsoleLevel::Log, "text", "https://game.test/a.js:12", ""}},
        {"WARNING", "", 0, {ConsoleLevel::Warning, "text", "", ""}},
        {"LOG", "undefined", 1, {ConsoleLevel::Log, "text", "undefined:1", ""}},
        {"LOG", "data:text/html,x", 0, {ConsoleLevel::Log, "text", "data:text/html,x", "a frame or script of an unknown origin"}},
        {"ERROR", "https://game.test/", 0, {ConsoleLevel::Error, "text", "https://game.test/", ""}},
        {"TIP", "https://ads.test:8443/ad.js", 3,
         {ConsoleLevel::Info, "text", "https://ads.test:8443/ad.js:3", "a frame or script of https://ads.test:8443"}},
        {"DEBUG", "https://game.test:443/b.js", 0, {ConsoleLevel::Debug, "text", "https://game.test:443/b.js", ""}},
    };
    for (const auto& c : cases) {
        WebPageClass::Call(page, WebPageClass::Method::Console, c.level, "text", c.source, c.line);
    }
    Report();
    // Fatal on purpose: the loop below indexes cases by the number of messages logged, so the
    // counts must agree first.
    ASSERT_EQ(logged.size(), std::size(cases));
    for (std::size_t i = 0; i < logged.size(); ++i) {
        EXPECT_EQ(logged[i], cases[i].expected) << cases[i].level;
    }
}

TEST_F(AndroidWebViewBackendTest, EvaluationAnswersBecomeText) {
    struct Case {
        const char* json;
        const char* text;
    };
    const Case cases[] = {
        {R"("abc")", "abc"}, {R"("line\nbreak \"q\" \u00e9")", "line\nbreak \"q\" \xC3\xA9"},
        {"2", "2"},          {R"({"a":[1,true]})", R"({"a":[1,true]})"},
        {"null", "null"},
    };
    // The backend is expected to number this view's evaluations from 1. No page is committed in
    // this test, because a commit makes the backend run a script of its own.
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Fresh for each case, so an answer to the previous script cannot pass for this one.
        std::optional<Payload> got;
        view->EvaluateJavaScript("probe()", [&](Payload p) { got = std::move(p); });
        UiIdle();
        ++id;
        // The answer below is matched to its completion by id, so the id is checked before it is
        // used.
        ASSERT_EQ(Events("webView.evaluate(").back(), "webView.evaluate(id=" + std::to_string(id) + ",script=probe())");
        WebPageClass::Call(page, WebPageClass::Method::Evaluated, id, c.json);
        Report();
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, (Payload{0, c.text, ""}));
    }
}

TEST_F(AndroidWebViewBackendTest, AScriptTheViewRefusesStillAnswersItsCompletion) {
    // A web view host whose evaluate throws stands for a view that cannot take the script.
    auto refusing = Java::Proxy::Create({"android/host/WebViewHost"}, [](const Java::ProxyCall& call) {
        // The proxy answers every method of the host interface. Only evaluate fails; the other
        // calls get an empty value, so the test sees the refusal alone.
        if (call.Method() == "evaluate") {
            throw std::runtime_error("no room for scripts");
        }
        return Java::ProxyValue{};
    });
    AndroidStandInClass::CallStatic(AndroidStandInClass::Method::SetWebViewHost, refusing);
    std::optional<Payload> got;
    view->EvaluateJavaScript("probe()", [&](Payload p) { got = std::move(p); });
    Report();
    // Put back before the assertions, because a failing ASSERT_TRUE leaves the test at once and
    // would leave the refusing host in place.
    AndroidStandInClass::CallStatic(AndroidStandInClass::Method::SetWebViewHost, nullptr);
    ASSERT_TRUE(got);
    // An answered script carries 0 here, so -1 lets the caller tell a refusal from a result. The
    // exception's own text ends up in data.
    EXPECT_EQ(got->resultCode, -1);
    EXPECT_EQ(got->data, "the web view could not run the script: no room for scripts");
}

TEST_F(AndroidWebViewBackendTest, NavigationQuestionsWaitForTheMainThreadsAnswer) {
    WebPageClass::Call(page, WebPageClass::Method::Committed, PAGE, false, false);
    // The arguments begin with the decision number and the address; the first flag says whether
    // the main frame asks and the last whether a user gesture caused it. A webpane: address is a
    // message, so the load is overridden and the part after the scheme becomes the message path.
    WebPageClass::Call(page, WebPageClass::Method::Navigation, 1, "webpane://qavoLogin?params=%7B%7D", true, false, true);
    EXPECT_EQ(StepUntilEvent("webView.navigationDecided(decision=1"),
              "webView.navigationDecided(decision=1,overridden=true)");
    EXPECT_EQ(heard, std::vector<std::string>{"message qavoLogin from https://game.test/index.html"});
    // An ordinary https address is left to the view: overridden=false lets the page load.
    WebPageClass::Call(page, WebPageClass::Method::Navigation, 2, "https://game.test/level2.html", true, false, true);
    EXPECT_EQ(StepUntilEvent("webView.navigationDecided(decision=2"),
              "webView.navigationDecided(decision=2,overridden=false)");
}

// The key the backend handed to the page now shown, read from the script it ran there.
std::string HandedKey() {
    const std::string marker = "window.qavoHost.frameKey = '";
    const auto scripts = Events("webView.evaluate(");
    // Searched from the newest script back, because each committed page adds another key and only
    // the latest belongs to the page now shown.
    for (auto it = scripts.rbegin(); it != scripts.rend(); ++it) {
        if (const auto at = it->find(marker); at != std::string::npos) {
            // Takes the 32 characters after the marker. If the script ended sooner the result
            // would be shorter, which the caller's length check catches.
            return it->substr(at + marker.size(), 32);
        }
    }
    return {};
}

TEST_F(AndroidWebViewBackendTest, AFrameInsideThePageSpeaksForItOnlyWithItsKey) {
    WebPageClass::Call(page, WebPageClass::Method::Committed, PAGE, false, false);
    Report();
    // A second wait is needed after Report: the commit is handled in the frame, and only then is
    // the script with the key sent to the UI thread.
    UiIdle();
    const std::string key = HandedKey();
    ASSERT_EQ(key.size(), 32u) << "each committed page gets a key";
    // With the key: the page's, the key stripped.
    WebPageClass::Call(page, WebPageClass::Method::Navigation, 1, "webpane://keyed?a=1&frameKey=" + key, false, false, false);
    ASSERT_TRUE(StepUntilEvent("webView.navigationDecided(decision=1,overridden=true)"));
    EXPECT_EQ(heard, std::vector<std::string>{"message keyed from https://game.test/index.html"});
    // A wrong key or none from a frame inside the page: refused at once, no look at the frames,
    // so what the page sends next cannot overtake it. The main frame needs no key.
    struct Case {
        const char* url;
        bool mainFrame;
        const char* heard;
    };
    // Refused here means losing the page's name, not the message: it is still raised, but with an
    // empty pageUrl. The main frame keeps the page's address even with a wrong key. The wrong key
    // has the right length, so it fails by its value and not by its form.
    const Case cases[] = {
        {"webpane://foreign?frameKey=0123456789abcdef0123456789abcdef", false, "message foreign from "},
        {"webpane://keyless", false, "message keyless from "},
        {"webpane://top", true, "message top from https://game.test/index.html"},
        {"webpane://topWithAnOldKey?frameKey=0123456789abcdef0123456789abcdef", true,
         "message topWithAnOldKey from https://game.test/index.html"},
    };
    // Decision 1 was used above. Each case needs its own number, or StepUntilEvent would find an
    // earlier answer in the log.
    int decision = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        heard.clear();
        // Counted before the question and again after the answer: an unchanged count proves that
        // no script was run in the page to decide it.
        const auto evaluations = Events("webView.evaluate(").size();
        WebPageClass::Call(page, WebPageClass::Method::Navigation, decision, c.url, c.mainFrame, false, false);
        ASSERT_TRUE(
            StepUntilEvent("webView.navigationDecided(decision=" + std::to_string(decision) + ",overridden=true)"));
        ++decision;
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
        EXPECT_EQ(Events("webView.evaluate(").size(), evaluations) << "nothing is asked of the page";
    }
    // A new page, a new key: the old one no longer speaks for it.
    WebPageClass::Call(page, WebPageClass::Method::Committed, std::string("https://game.test/b.html"), true, false);
    Report();
    UiIdle();
    EXPECT_NE(HandedKey(), key);
}

// A link for the system names the page only when the main frame asked, and carries the
// request's gesture as Android reports it.
TEST_F(AndroidWebViewBackendTest, ALinkForTheSystemCarriesTheFrameAndTheGestureAsAndroidReportsThem) {
    WebPageClass::Call(page, WebPageClass::Method::Committed, PAGE, false, false);
    Report();
    std::vector<SystemLinkRequest> links;
    view->OnSystemLinkRequested().Subscribe(
        [&](Handle<WebView>, const SystemLinkRequest& request) { links.push_back(request); });
    WebPageClass::Call(page, WebPageClass::Method::Navigation, 1, std::string("mailto:a@game.test"), true, false, true);
    ASSERT_TRUE(StepUntilEvent("webView.navigationDecided(decision=1,overridden=true)"));
    WebPageClass::Call(page, WebPageClass::Method::Navigation, 2, std::string("tel:+15550100"), true, false, false);
    ASSERT_TRUE(StepUntilEvent("webView.navigationDecided(decision=2,overridden=true)"));
    // The only request from a frame other than the main one: its link carries an empty page
    // address but keeps its gesture flag, while the two before it name PAGE.
    WebPageClass::Call(page, WebPageClass::Method::Navigation, 3, std::string("sms:+15550100"), false, false, true);
    ASSERT_TRUE(StepUntilEvent("webView.navigationDecided(decision=3,overridden=true)"));
    EXPECT_EQ(links, (std::vector<SystemLinkRequest>{
                         {"mailto:a@game.test", PAGE, true}, {"tel:+15550100", PAGE, false}, {"sms:+15550100", "", true}}));
    // All three links went to the subscriber, and none was opened through the engine as well.
    EXPECT_TRUE(driver.OpenedUrls().empty());
}

TEST_F(AndroidWebViewBackendTest, ClosingRefusesAWaitingQuestionAndDestroysTheView) {
    WebPageClass::Call(page, WebPageClass::Method::Committed, PAGE, false, false);
    view->Show(false, TransitionEdge::None, 0.0f);
    UiIdle();
    // No frame is stepped after this call, so nothing answers the question before the back key
    // closes the view.
    WebPageClass::Call(page, WebPageClass::Method::Navigation, 1, "https://game.test/next.html", true, false, false);
    // The back key with no subscriber closes the view, while the UI thread asks (or is about
    // to): its question is refused at once, not when it would time out.
    EXPECT_TRUE(views->SendBackKey());
    driver.Step();
    // The limit is shorter than the usual ten seconds, since the UI thread must be released by the
    // closing itself.
    UiIdle(3000);
    // A refused question is answered as overridden, so the view does not go on to load the next
    // page while it is being closed.
    EXPECT_EQ(Events("webView.navigationDecided(").back(), "webView.navigationDecided(decision=1,overridden=true)");
    EXPECT_EQ(Events("webView.destroy()").size(), 1u);
    EXPECT_TRUE(heard.empty()) << "nothing is raised once the view closes";
    EXPECT_FALSE(views->SendBackKey()) << "no view is left to ask";
    EXPECT_TRUE(Events("uncaught(").empty());
    EXPECT_EQ(Events("warning("), std::vector<std::string>{}) << "the view left its parent before destroy()";
}

}  // namespace
}  // namespace Platform
