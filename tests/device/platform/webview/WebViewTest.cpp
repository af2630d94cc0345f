/*
 * Tests the WebView component over ScriptedWebViewBackend, which plays the page and records what
 * the view asks of it. Calls on the view go down to the backend, where the tests read them back;
 * calls such as Navigate, FinishPage and PressBack come up again as events of the view. TestDriver
 * moves frames and time, so delayed completions and destruction happen when a test steps it. The
 * backend factory and the global switches are shared by the views, so the fixture sets them before
 * it attaches one.
 */
#include "platform/webview/WebView.h"

#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"
#include "testing/webview/ScriptedWebViewBackend.h"
#include "platform/webview/SystemLinks.h"
#include "platform/webview/UrlCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Platform {
namespace {

using Engine::GameObject;
using Engine::Handle;
using Engine::LogLevel;
using Transition = ScriptedWebViewBackend::Transition;

// Gives each test an object with one view attached, over a scripted backend and with the global
// settings at their defaults.
class WebViewTest : public testing::Test {
protected:
    void SetUp() override {
        // Must come before AddComponent, which throws when there is no factory. The earlier
        // factory is kept so that TearDown can put it back.
        m_previousFactory = WebView::SetBackendFactory(ScriptedWebViewBackend::Factory());
        // Also before AddComponent, because a backend takes the switches as they are when it is
        // created.
        WebView::ResetGlobalSettings();
        object = GameObject::Create("WebPane");
        view = object->AddComponent<WebView>();
    }
    void TearDown() override {
        WebView::SetBackendFactory(std::move(m_previousFactory));
        WebView::ResetGlobalSettings();
    }

    // Looks the backend up through the handle at each call. The close test still does so after the
    // view is destroyed, so the lookup has to work then too.
    ScriptedWebViewBackend& Backend() { return ScriptedWebViewBackend::Of(view); }

    // Declared first, so it is built before the handles and destroyed after them.
    Engine::TestDriver driver;
    Handle<GameObject> object;
    Handle<WebView> view;

private:
    WebView::BackendFactory m_previousFactory;
};

TEST_F(WebViewTest, AttachingWithoutABackendFactoryFails) {
    // An empty factory counts as none. TearDown restores the earlier one, so this does not leak
    // into other tests.
    WebView::SetBackendFactory({});
    auto other = GameObject::Create("Other");
    // Caught by hand because the text is checked as well as the type; it tells the host which call
    // it has left out.
    try {
        other->AddComponent<WebView>();
        FAIL() << "attaching succeeded";
    } catch (const Engine::InvalidOperationException& e) {
        EXPECT_STREQ(
            e.what(),
            "No web view backend: the host must call WebView::SetBackendFactory before it attaches a web view.");
    }
    // A failed attach leaves no half-built component on the object.
    EXPECT_FALSE(other->GetComponent<WebView>());
}

TEST_F(WebViewTest, GlobalSwitchesReadBackAndReachNewViews) {
    // The fixture attached this view right after the reset, so its backend saw all four switches
    // off.
    EXPECT_EQ(Backend().SwitchesAtCreation(), (ScriptedWebViewBackend::GlobalSwitches{false, false, false, false}));
    WebView::SetForwardWebConsoleToNativeOutput(true);
    WebView::SetAllowAutoPlay(true);
    WebView::SetAllowInlinePlay(true);
    EXPECT_TRUE(WebView::ForwardWebConsoleToNativeOutput());
    EXPECT_TRUE(WebView::AllowAutoPlay());
    EXPECT_TRUE(WebView::AllowInlinePlay());
    EXPECT_FALSE(WebView::WebContentsDebuggingEnabled());
    WebView::SetEnableWebContentsDebugging(true);
    EXPECT_TRUE(WebView::WebContentsDebuggingEnabled());

    // Only a view attached after the switches were set gets them at creation, hence a second one.
    auto second = GameObject::Create("Second")->AddComponent<WebView>();
    EXPECT_EQ(ScriptedWebViewBackend::Of(second).SwitchesAtCreation(),
              (ScriptedWebViewBackend::GlobalSwitches{true, true, true, true}));
}

TEST_F(WebViewTest, SettingsAreKeptAndForwarded) {
    const Rect frame{0.0f, 0.0f, 1280.0f, 720.0f};
    // Channels run from 0 to 1, so a byte value is divided by 255: 29 becomes about 0.114.
    const Color color{29.0f / 255.0f, 38.0f / 255.0f, 48.0f / 255.0f, 1.0f};
    view->SetCacheMode(CacheMode::NoCache);
    view->SetFullScreen(true);
    view->SetFrame(frame);
    view->SetBackgroundColor(color);
    view->SetEmbeddedToolbarShown(true);
    view->SetSpinnerWhileLoading(false);
    view->SetDragInteractionEnabled(false);
    view->SetBouncesEnabled(false);
    // Sends the kept frame to the backend once more, which is why AppliedFrames holds the same
    // rectangle twice.
    view->UpdateFrame();

    auto& backend = Backend();
    EXPECT_EQ(backend.GetCacheMode(), CacheMode::NoCache);
    EXPECT_TRUE(backend.FullScreen());
    EXPECT_EQ(backend.AppliedFrames(), (std::vector<Rect>{frame, frame}));
    EXPECT_EQ(backend.BackgroundColor(), color);
    EXPECT_TRUE(backend.EmbeddedToolbarShown());
    EXPECT_FALSE(backend.SpinnerWhileLoading());
    EXPECT_FALSE(backend.DragInteractionEnabled());
    EXPECT_FALSE(backend.BouncesEnabled());

    // The view answers from its own getters too, so both sides have to agree on each setting.
    EXPECT_EQ(view->GetCacheMode(), CacheMode::NoCache);
    EXPECT_TRUE(view->FullScreen());
    EXPECT_EQ(view->Frame(), frame);
    EXPECT_EQ(view->BackgroundColor(), color);
    EXPECT_TRUE(view->EmbeddedToolbarShown());
    EXPECT_FALSE(view->SpinnerWhileLoading());
    EXPECT_FALSE(view->DragInteractionEnabled());
    EXPECT_FALSE(view->BouncesEnabled());
}

// Arguments are checked before anything is stored or forwarded: after all the refused calls the
// view still has its defaults and the backend has recorded nothing.
TEST_F(WebViewTest, BadValuesAreRefusedAndChangeNothing) {
    // NaN needs rows of its own because each ordered comparison with it is false, so a plain test
    // for "less than zero" would let it through.
    const float nan = std::nanf("");
    for (const Rect& bad : {Rect{0, 0, -1, 10}, Rect{0, 0, 10, -1}, Rect{nan, 0, 10, 10}, Rect{0, 0, INFINITY, 10}}) {
        EXPECT_THROW(view->SetFrame(bad), Engine::ArgumentException);
    }
    for (const Color& bad : {Color{1.5f, 0, 0, 1}, Color{0, -0.1f, 0, 1}, Color{0, 0, nan, 1}}) {
        EXPECT_THROW(view->SetBackgroundColor(bad), Engine::ArgumentException);
    }
    EXPECT_THROW(view->Show(false, TransitionEdge::None, -1.0f), Engine::ArgumentException);
    EXPECT_THROW(view->Hide(false, TransitionEdge::None, nan), Engine::ArgumentException);
    EXPECT_THROW(view->Load(""), Engine::ArgumentException);
    // Without a scheme no message could arrive, so an empty list is refused, as is a name that is
    // no valid scheme.
    EXPECT_THROW(view->SetMessageSchemes({}), Engine::ArgumentException);
    EXPECT_THROW(view->SetMessageSchemes({"web pane"}), Engine::ArgumentException);

    // The defaults: an empty frame, opaque white, hidden, and "webpane" as the one message scheme.
    EXPECT_EQ(view->Frame(), Rect{});
    EXPECT_EQ(view->BackgroundColor(), (Color{1, 1, 1, 1}));
    EXPECT_FALSE(view->IsShown());
    EXPECT_TRUE(Backend().AppliedFrames().empty());
    EXPECT_TRUE(Backend().Transitions().empty());
    EXPECT_TRUE(Backend().Loads().empty());
    EXPECT_EQ(view->MessageSchemes(), (std::vector<std::string>{"webpane"}));
}

TEST_F(WebViewTest, LoadEncodesTheUrlUnlessTold) {
    view->Load("https://game.example/play now?name=中");
    // True says that the URL is already encoded, so it goes to the backend as given, blank
    // included.
    view->Load("https://game.example/a b", true);
    EXPECT_EQ(Backend().Loads(),
              (std::vector<std::string>{"https://game.example/play%20now?name=%E4%B8%AD", "https://game.example/a b"}));
    EXPECT_EQ(view->Url(), "https://game.example/a b");
}

TEST_F(WebViewTest, HistoryCacheAndGoBackAreForwarded) {
    EXPECT_FALSE(view->CanGoBack());
    view->Load("https://game.example/1");
    view->Load("https://game.example/2");
    // Two loads leave one page to go back to; after GoBack the first page is current and nothing
    // is before it.
    EXPECT_TRUE(view->CanGoBack());
    view->GoBack();
    EXPECT_EQ(view->Url(), "https://game.example/1");
    EXPECT_FALSE(view->CanGoBack());
    view->CleanCache();
    view->CleanCache();
    EXPECT_EQ(Backend().GoBacks(), 1);
    // Each call goes through, even when the cache was cleaned just before.
    EXPECT_EQ(Backend().CacheCleans(), 2);
}

// IsShown changes inside the call, while the completion waits for the duration and then runs once.
TEST_F(WebViewTest, ShowAndHideCompleteAfterTheirDuration) {
    int shown = 0;
    int hidden = 0;
    view->Show(false, TransitionEdge::None, 0.4f, [&] { ++shown; });
    EXPECT_TRUE(view->IsShown());
    EXPECT_TRUE(Backend().Visible());
    // 0.35 s is short of the 0.4 s duration; the next 0.06 s bring it to 0.41 s and past the end.
    driver.AdvanceSeconds(0.35);
    EXPECT_EQ(shown, 0);
    driver.AdvanceSeconds(0.06);
    EXPECT_EQ(shown, 1);

    // Even with no duration the completion does not run inside the call but on the next frame, so
    // a caller can finish its own work first.
    view->Hide(true, TransitionEdge::Left, 0.0f, [&] { ++hidden; });
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(hidden, 0);
    driver.Step();
    EXPECT_EQ(hidden, 1);
    // Half a minute's worth is not needed: some further frames are enough to show that neither
    // completion runs twice.
    driver.StepFrames(30);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(Backend().Transitions(), (std::vector<Transition>{{true, false, TransitionEdge::None, 0.4f},
                                                                {false, true, TransitionEdge::Left, 0.0f}}));
}

// The view remembers that it was shown, so activating the object brings it back without another
// Show. IsShown follows the object at once, while the backend is told by the next frame.
TEST_F(WebViewTest, DeactivatingTheObjectHidesTheView) {
    view->Show(false, TransitionEdge::None, 0.0f);
    object->SetActive(false);
    EXPECT_FALSE(view->IsShown());
    driver.Step();
    EXPECT_FALSE(Backend().Visible());
    object->SetActive(true);
    EXPECT_TRUE(view->IsShown());
    driver.Step();
    EXPECT_TRUE(Backend().Visible());
}

TEST_F(WebViewTest, EvaluationCompletesOnALaterFrameWithTheScriptedResult) {
    auto& backend = Backend();
    backend.SetScriptResult("typeof gameSDK", "object");
    // A script that fails still completes, with a code other than 0 and the error text as its
    // data.
    backend.SetScriptResult("broken(", Payload{1, "SyntaxError: Unexpected end of script", {}});
    std::vector<Payload> results;
    view->EvaluateJavaScript("typeof gameSDK", [&](Payload p) { results.push_back(p); });
    view->EvaluateJavaScript("broken(", [&](Payload p) { results.push_back(p); });
    // Without a completion the script is still run and recorded: four scripts, but three results.
    view->EvaluateJavaScript("window.onVeylCallback('{\"success\":true}')");
    // No result was set for this script, so it completes with code 0 and empty data.
    view->EvaluateJavaScript("unknown()", [&](Payload p) { results.push_back(p); });
    // No completion may run inside EvaluateJavaScript; the results come with the step below, in
    // the order of the calls.
    EXPECT_TRUE(results.empty());

    driver.Step();
    EXPECT_EQ(results,
              (std::vector<Payload>{{0, "object", {}}, {1, "SyntaxError: Unexpected end of script", {}}, {0, "", {}}}));
    EXPECT_EQ(backend.Scripts(),
              (std::vector<std::string>{"typeof gameSDK", "broken(", "window.onVeylCallback('{\"success\":true}')",
                                        "unknown()"}));
    EXPECT_EQ(backend.PendingEvaluations(), 0u);
}

TEST_F(WebViewTest, EvaluationsWaitForTheTestWhenManual) {
    auto& backend = Backend();
    // In this mode frames complete nothing, so evaluations stay pending until the test completes
    // them one by one.
    backend.SetEvaluationTiming(ScriptedWebViewBackend::EvaluationTiming::Manual);
    int calls = 0;
    backend.SetScriptHandler([&](const std::string& script) {
        return Payload{0, "ran " + script + " " + std::to_string(++calls), {}};
    });
    std::vector<std::string> data;
    view->EvaluateJavaScript("a", [&](Payload p) { data.push_back(p.data); });
    view->EvaluateJavaScript("b", [&](Payload p) { data.push_back(p.data); });
    driver.StepFrames(5);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(backend.PendingEvaluations(), 2u);

    // Takes the oldest evaluation first. Without an argument the script handler's result is
    // delivered, a given Payload takes its place, and false means that nothing was pending.
    EXPECT_TRUE(backend.CompleteNextEvaluation());
    EXPECT_TRUE(backend.CompleteNextEvaluation(Payload{0, "given", {}}));
    EXPECT_FALSE(backend.CompleteNextEvaluation());
    EXPECT_EQ(data, (std::vector<std::string>{"ran a 1", "given"}));
}

TEST_F(WebViewTest, FailingCompletionIsLogged) {
    // Makes the completion run without a step, so the log can be checked straight after the call.
    Backend().SetEvaluationTiming(ScriptedWebViewBackend::EvaluationTiming::Immediate);
    // The exception is caught and logged and does not reach the caller of EvaluateJavaScript.
    view->EvaluateJavaScript("x", [](Payload) { throw std::runtime_error("completion failed"); });
    EXPECT_EQ(driver.LogTexts(LogLevel::Error), (std::vector<std::string>{"std::runtime_error: completion failed"}));
}

TEST_F(WebViewTest, EventsReachSubscribersInOrderWithTheirArguments) {
    std::vector<std::string> calls;
    auto& backend = Backend();
    // StartPage and FinishPage report the current page when they are given no URL, so there has to
    // be one.
    backend.SetHistory({"https://game.example/"});
    view->OnPageStarted().Subscribe([&](Handle<WebView> v, const std::string& url) {
        EXPECT_EQ(v, view);
        calls.push_back("started " + url);
    });
    const int first = view->OnPageFinished().Subscribe([&](Handle<WebView>, int code, const std::string& url) {
        calls.push_back("finished1 " + std::to_string(code) + " " + url);
    });
    view->OnPageFinished().Subscribe(
        [&](Handle<WebView>, int code, const std::string&) { calls.push_back("finished2 " + std::to_string(code)); });
    view->OnOrientationChanged().Subscribe([&](Handle<WebView>, ScreenOrientation o) {
        calls.push_back(o == ScreenOrientation::LandscapeLeft ? "landscape left" : "other");
    });

    backend.StartPage();
    // An HTTP error status is still a finished page; the code goes to the subscribers as it is.
    backend.FinishPage(404);
    backend.ChangeOrientation(ScreenOrientation::LandscapeLeft);
    // Leaves the second subscriber in place, so the last FinishPage is seen by "finished2" alone.
    EXPECT_TRUE(view->OnPageFinished().Unsubscribe(first));
    backend.FinishPage(200, "https://game.example/next");

    EXPECT_EQ(calls, (std::vector<std::string>{"started https://game.example/", "finished1 404 https://game.example/",
                                               "finished2 404", "landscape left", "finished2 200"}));
}

TEST_F(WebViewTest, OneLoadFailureRaisesPageErrorThenLoadingError) {
    std::vector<std::string> calls;
    // Subscribed before the page error handler on purpose of the check: the expected order comes
    // from the view and not from who subscribed first.
    view->OnLoadingErrorReceived().Subscribe(
        [&](Handle<WebView>, int code, const std::string& message, const Payload& p) {
            calls.push_back("loading " + std::to_string(code) + " " + message + " " + p.extra);
        });
    view->OnPageErrorReceived().Subscribe([&](Handle<WebView>, int code, const std::string& message) {
        calls.push_back("page " + std::to_string(code) + " " + message);
    });
    // The third value reaches only the loading error, as the extra field of its payload.
    Backend().FailPage(-2, "net::ERR_NAME_NOT_RESOLVED", "dns");
    EXPECT_EQ(calls, (std::vector<std::string>{"page -2 net::ERR_NAME_NOT_RESOLVED",
                                               "loading -2 net::ERR_NAME_NOT_RESOLVED dns"}));
}

TEST_F(WebViewTest, AFailingSubscriberIsLoggedAndTheNextStillRuns) {
    int reached = 0;
    // Subscribed first, so its exception would keep the next one from running if the event did not
    // catch it.
    view->OnPageFinished().Subscribe(
        [](Handle<WebView>, int, const std::string&) { throw std::runtime_error("handler broke"); });
    view->OnPageFinished().Subscribe([&](Handle<WebView>, int, const std::string&) { ++reached; });
    Backend().FinishPage(200, "https://game.example/");
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(driver.LogTexts(LogLevel::Error), (std::vector<std::string>{"std::runtime_error: handler broke"}));
}

TEST_F(WebViewTest, MessageNavigationsAreRaisedNotLoaded) {
    auto& backend = Backend();
    backend.SetHistory({"https://game.example/index.html"});
    std::vector<Message> messages;
    // Only the addresses are kept, to be compared after the raise. The records belong to the
    // event, so they are not read through these pointers.
    const Message* first = nullptr;
    const Message* second = nullptr;
    view->OnMessageReceived().Subscribe([&](Handle<WebView>, const Message& m) {
        messages.push_back(m);
        first = &m;
    });
    view->OnMessageReceived().Subscribe([&](Handle<WebView>, const Message& m) { second = &m; });

    // True means that the view took the navigation itself, so the page does not go there.
    EXPECT_TRUE(backend.Navigate("webpane://qavoLogin?method=qavoLogin&params=%7B%7D"));
    EXPECT_EQ(first, second);  // every subscriber gets the same record
    ASSERT_EQ(messages.size(), 1u);
    // The query is split into arguments and each value is decoded: "%7B%7D" arrives as "{}", while
    // the first field keeps the URL as sent.
    EXPECT_EQ(messages[0], (Message{"webpane://qavoLogin?method=qavoLogin&params=%7B%7D",
                                    "webpane",
                                    "qavoLogin",
                                    {{"method", "qavoLogin"}, {"params", "{}"}},
                                    "https://game.example/index.html",
                                    "doc-1"}));
    EXPECT_EQ(backend.History(), (std::vector<std::string>{"https://game.example/index.html"}));

    // False lets the navigation go ahead: the page changes and no message is raised.
    EXPECT_FALSE(backend.Navigate("https://game.example/level2.html"));
    EXPECT_EQ(view->Url(), "https://game.example/level2.html");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(WebViewTest, MessageSchemesCanBeReplaced) {
    int messages = 0;
    view->OnMessageReceived().Subscribe([&](Handle<WebView>, const Message&) { ++messages; });
    // The list replaces the default. Names are put in lower case before duplicates are dropped, so
    // the first two become one entry and the order is kept.
    view->SetMessageSchemes({"GameBridge", "gamebridge", "pagewire"});
    EXPECT_EQ(view->MessageSchemes(), (std::vector<std::string>{"gamebridge", "pagewire"}));
    EXPECT_TRUE(Backend().Navigate("gamebridge://qavoInit?method=qavoInit"));
    Backend().Navigate("webpane://qavoInit?method=qavoInit");  // a link of an unknown scheme now
    EXPECT_EQ(messages, 1);
}

// What a host prints of the page traffic comes from the component, whichever backend runs.
TEST_F(WebViewTest, TrafficObserversSeeMessagesBeforeSubscribersAndEveryScriptLoadAndFailure) {
    auto& backend = Backend();
    backend.SetHistory({"https://game.example/"});
    std::vector<std::string> seen;
    const int id = WebViewEnvironment::Current().OnTraffic().Subscribe([&](const WebViewTraffic& t) {
        // Indexed by the value of the traffic kind, so the names must stand in the order of that
        // enumeration.
        static const char* kinds[] = {"message", "script", "finished", "error"};
        seen.push_back(std::string(kinds[static_cast<int>(t.kind)]) + " " + std::to_string(t.code) + " " + t.text +
                       " @" + t.pageUrl);
    });
    view->OnMessageReceived().Subscribe([&](Handle<WebView>, const Message&) {
        seen.push_back("subscriber");
        // A script sent from inside a message handler has to show up after that message, which is
        // why the observer is told before the subscribers.
        view->EvaluateJavaScript("reply()");
    });

    backend.Navigate("webpane://qavo?method=qavoLogin");
    {
        // Scripts evaluated while this object lives are left out of the traffic; the block ends
        // its life before the next navigation.
        WebViewEnvironment::HostScripts own;  // a host's probe is no page traffic
        view->EvaluateJavaScript("probe()");
    }
    backend.Navigate("https://game.example/next");
    backend.FinishPage(200);
    backend.FailPage(-2, "refused", "http://127.0.0.1:6000/");
    // The observer belongs to the environment and not to the view, so it is removed by its id; the
    // FinishPage after it must add no line.
    WebViewEnvironment::Current().OnTraffic().Unsubscribe(id);
    backend.FinishPage(200);

    // A finished load has no text, hence the two blanks after 200. For a failure the third
    // argument of FailPage is the address shown, and not the current page.
    EXPECT_EQ(seen, (std::vector<std::string>{"message 0 webpane://qavo?method=qavoLogin @https://game.example/",
                                              "subscriber", "script 0 reply() @https://game.example/",
                                              "finished 200  @https://game.example/next",
                                              "error -2 refused @http://127.0.0.1:6000/"}));
}

TEST_F(WebViewTest, TheEnvironmentListsTheViewsNeitherClosingNorDestroyed) {
    auto second = GameObject::Create("Second")->AddComponent<WebView>();
    auto third = GameObject::Create("Third")->AddComponent<WebView>();
    // The views are listed in the order in which they were attached.
    EXPECT_EQ(WebViewEnvironment::Current().Views(), (std::vector<Handle<WebView>>{view, second, third}));
    EXPECT_TRUE(ScriptedWebViewBackend::Of(third).PressBack());  // closing at once, destroyed later
    EXPECT_EQ(WebViewEnvironment::Current().Views(), (std::vector<Handle<WebView>>{view, second}));
    // Takes effect at the end of the frame, so the list is read after a step.
    Engine::Component::Destroy(second);
    driver.Step();
    EXPECT_EQ(WebViewEnvironment::Current().Views(), (std::vector<Handle<WebView>>{view}));
}

// Links the view cannot show are neither loaded nor a page error. The ones the link rule allows
// are raised for the app to decide, with the page the backend vouches for and the gesture; the
// view opens none itself. The rest are dropped with a warning.
TEST_F(WebViewTest, LinksOfSchemesTheViewDoesNotShowAreRaisedUnderTheLinkRule) {
    auto& backend = Backend();
    backend.SetHistory({"https://game.example/"});
    int errors = 0;
    view->OnPageErrorReceived().Subscribe([&](Handle<WebView>, int, const std::string&) { ++errors; });
    std::vector<SystemLinkRequest> links;
    view->OnSystemLinkRequested().Subscribe(
        [&](Handle<WebView>, const SystemLinkRequest& request) { links.push_back(request); });
    // The second argument is the user's gesture; left out, it is false, as the "tel:" request
    // shows.
    EXPECT_TRUE(backend.Navigate("mailto:help@game.example", true));
    EXPECT_TRUE(backend.Navigate("tel:+15550100"));
    // The backend cannot say which page this came from, so the request has an empty page URL and
    // does not name the current page.
    EXPECT_TRUE(backend.NavigateFromUnknownFrame("sms:+15550100", true));
    // The first three have schemes that the rule does not allow. The last has an allowed one but
    // holds a line break, which the warning shows as a backslash and an n so that it stays on one
    // line.
    for (const char* url : {"intent://scan/#Intent;end", "content://contacts/people/1", "market://details?id=x",
                            "mailto:a@b.example\nx"}) {
        // Refused links also return true: the view takes them from the page, so the backend does
        // not try to load them.
        EXPECT_TRUE(backend.Navigate(url, true)) << url;
    }
    EXPECT_FALSE(backend.Navigate("https://game.example/level2.html"));
    EXPECT_EQ(links, (std::vector<SystemLinkRequest>{{"mailto:help@game.example", "https://game.example/", true},
                                                     {"tel:+15550100", "https://game.example/", false},
                                                     {"sms:+15550100", "", true}}));
    EXPECT_TRUE(driver.OpenedUrls().empty());
    EXPECT_EQ(
        driver.LogTexts(LogLevel::Warning),
        (std::vector<std::string>{"Not opening a link that no system handler may take: intent://scan/#Intent;end",
                                  "Not opening a link that no system handler may take: content://contacts/people/1",
                                  "Not opening a link that no system handler may take: market://details?id=x",
                                  "Not opening a link that no system handler may take: mailto:a@b.example\\nx"}));
    // Of all these navigations only the https one has become a page.
    EXPECT_EQ(backend.History(),
              (std::vector<std::string>{"https://game.example/", "https://game.example/level2.html"}));
    EXPECT_EQ(errors, 0);
}

TEST_F(WebViewTest, ALinkNoOneIsAskedAboutIsNotOpened) {
    auto& backend = Backend();
    backend.SetHistory({"https://game.example/"});
    // This link passes the link rule, but with no subscriber there is nobody to decide, so it is
    // dropped with a warning of its own.
    EXPECT_TRUE(backend.Navigate("mailto:help@game.example", true));
    EXPECT_TRUE(driver.OpenedUrls().empty());
    EXPECT_EQ(driver.LogTexts(LogLevel::Warning),
              (std::vector<std::string>{"Not opening a link that no one was asked about: mailto:help@game.example"}));
}

TEST(SystemLinks, OnlyWebAddressesWithAHostAndContactLinksGoToTheSystem) {
    const struct {
        const char* url;
        bool system;
    } cases[] = {
        {"https://help.game.example/a?b=c", true},
        {"HTTP://help.game.example", true},
        {"http://user@[::1]:8080/", true},
        {"mailto:help@game.example", true},
        {"TEL:+15550100", true},
        {"sms:+15550100?body=hi", true},
        {"https:///nohost", false},
        {"http://", false},
        {"http:relative", false},
        {"https://user@/x", false},
        {"mailto:", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,hi", false},
        {"intent://scan/#Intent;end", false},
        {"content://contacts", false},
        {"ftp://files.example/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSystemLink(c.url), c.system) << c.url;
        // The web addresses among them are exactly the http and https ones with a host.
        const std::string scheme = UrlCodec::SchemeOf(c.url);
        // SchemeOf gives lower case, so the "HTTP:" row counts as a web address. The "mailto:"
        // rows are none, even where the system may take them.
        EXPECT_EQ(IsWebAddress(c.url), c.system && (scheme == "http" || scheme == "https")) << c.url;
    }
}

TEST_F(WebViewTest, ConsoleMessagesReachSubscribersAndTrafficObservers) {
    Backend().SetHistory({"https://game.example/"});
    std::vector<ConsoleMessage> received;
    std::vector<std::string> traffic;
    view->OnConsoleMessage().Subscribe([&](Handle<WebView>, const ConsoleMessage& m) { received.push_back(m); });
    WebViewEnvironment::Current().OnTraffic().Subscribe([&](const WebViewTraffic& t) {
        // For console traffic the code field carries the level, so it can be cast back to get its
        // name.
        traffic.push_back(std::string(ConsoleLevelName(static_cast<ConsoleLevel>(t.code))) + " " + t.text + " @" +
                          t.pageUrl);
    });
    const ConsoleMessage error{ConsoleLevel::Error, "Uncaught Error: boom", "https://game.example/game.js:12", ""};
    // A frame's line that would read as the host's stays on one line and names its sender.
    const ConsoleMessage forged{ConsoleLevel::Log, "x\n[page] message qavoLogin {}\r\u0085", "",
                                "a frame inside the page, of http://ads.example"};
    Backend().WriteConsole({ConsoleLevel::Log, "hello", "", ""});
    Backend().WriteConsole(error);
    Backend().WriteConsole(forged);
    // Subscribers get the text as the page wrote it; only the line made for the traffic observers
    // is escaped.
    EXPECT_EQ(received, (std::vector<ConsoleMessage>{{ConsoleLevel::Log, "hello", "", ""}, error, forged}));
    // The sender stands before the text and the source after it in brackets; either is left out
    // when it is empty.
    EXPECT_EQ(traffic, (std::vector<std::string>{
                           "log hello @https://game.example/",
                           "error Uncaught Error: boom (https://game.example/game.js:12) @https://game.example/",
                           "log (from a frame inside the page, of http://ads.example) x\\n[page] message qavoLogin "
                           "{}\\r\\u0085 @https://game.example/"}));
}

// One row of the close test: the subscribers' answers in the order they are asked, and whether the
// back key then closes the view.
struct CloseCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<std::optional<bool>> answers;  // absent: the subscriber throws
    bool closes;
};

// Adds the table's parameter to the fixture, so each row gets a view and backend of its own.
class WebViewCloseTest : public WebViewTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(WebViewCloseTest, ClosesOnlyWhenEverySubscriberAgrees) {
    const CloseCase& c = GetParam();
    int asked = 0;
    for (const auto& answer : c.answers) {
        // The answer is copied into the handler, while the counter is shared by all of them.
        view->OnShouldClose().Subscribe([&asked, answer](Handle<WebView>) {
            ++asked;
            if (!answer) {
                throw std::runtime_error("close handler broke");
            }
            return *answer;
        });
    }
    EXPECT_EQ(Backend().PressBack(), c.closes);
    // Asking does not stop at the first refusal or failure: in FirstSaysNo and FailureCountsAsNo
    // the second subscriber is still asked, so the count is 2.
    EXPECT_EQ(asked, static_cast<int>(c.answers.size()));
    // Closing destroys the component at the end of the frame, so the handle is tested after a
    // step.
    driver.Step();
    EXPECT_EQ(static_cast<bool>(view), !c.closes);
    // Only the component goes; its object lives on and can still be found by name.
    EXPECT_TRUE(object);
    EXPECT_EQ(GameObject::Find("WebPane"), object);
    EXPECT_EQ(Backend().IsShutDown(), c.closes);
}

// Without a subscriber nobody objects, so the view closes. An exception counts as a no, even when
// the others agree.
INSTANTIATE_TEST_SUITE_P(Cases, WebViewCloseTest,
                         testing::Values(CloseCase{"NoSubscriber", {}, true}, CloseCase{"AllYes", {true, true}, true},
                                         CloseCase{"LastSaysNo", {true, false}, false},
                                         CloseCase{"FirstSaysNo", {false, true}, false},
                                         CloseCase{"FailureCountsAsNo", {std::nullopt, true}, false}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(WebViewTest, AClosedViewRaisesNothingAndRefusesWork) {
    auto& backend = Backend();
    // Keeps the evaluation below pending, so that the view closes with work still open.
    backend.SetEvaluationTiming(ScriptedWebViewBackend::EvaluationTiming::Manual);
    int events = 0;
    int completions = 0;
    view->OnPageFinished().Subscribe([&](Handle<WebView>, int, const std::string&) { ++events; });
    view->OnMessageReceived().Subscribe([&](Handle<WebView>, const Message&) { ++events; });
    view->EvaluateJavaScript("pending", [&](Payload) { ++completions; });
    view->Show(false, TransitionEdge::None, 1.0f, [&] { ++completions; });
    view->Load("https://game.example/last");

    // Closing drops both pending completions, the evaluation's and the show's, and hides the view
    // at once, though its second has not passed.
    ASSERT_TRUE(backend.PressBack());
    EXPECT_EQ(view->Url(), "https://game.example/last");
    EXPECT_FALSE(view->IsShown());
    EXPECT_FALSE(backend.Visible());
    // The backend may still report after the close; the view no longer passes it on.
    backend.FinishPage(200);
    EXPECT_TRUE(backend.Navigate("webpane://x?a=1"));  // still not loaded, but not raised
    EXPECT_FALSE(backend.CompleteNextEvaluation());
    // New work throws, so a caller learns that its completion would not come.
    EXPECT_THROW(view->Load("https://game.example/"), Engine::InvalidOperationException);
    EXPECT_THROW(view->EvaluateJavaScript("1"), Engine::InvalidOperationException);
    // Well past the end of the one-second show, so its completion would have run by now.
    driver.AdvanceSeconds(2.0);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(driver.LogTexts(LogLevel::Error).empty());
}

TEST_F(WebViewTest, DestroyingTheObjectShutsTheBackendDown) {
    // Taken while the view exists, since it is used after the component is gone. The scripted
    // backend therefore has to outlive its own shutdown.
    auto& backend = Backend();
    backend.SetEvaluationTiming(ScriptedWebViewBackend::EvaluationTiming::Manual);
    int completions = 0;
    view->EvaluateJavaScript("1", [&](Payload) { ++completions; });
    GameObject::Destroy(object);
    // Destroying the object takes its components along at this step, without asking the close
    // subscribers.
    driver.Step();
    EXPECT_FALSE(view);
    EXPECT_TRUE(backend.IsShutDown());
    // Shutting down has dropped the pending evaluation, so there is nothing left to complete.
    EXPECT_FALSE(backend.CompleteNextEvaluation());
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace Platform
