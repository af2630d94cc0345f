/*
 * Drives the web pane wrapper through its whole life against a scripted backend and a hand-stepped
 * frame clock. Opening a page creates a component and starts a flow that resumes on a later frame;
 * a game page is then probed until its SDK object exists, while an external page is shown without
 * probes. The tests step the driver, then compare the loads, scripts, transitions and frames the
 * backend recorded with the log. Much of the rest concerns teardown: flows still waiting when
 * their component is closed, replaced or destroyed must not touch its successor.
 */
#include "shared/webview/WebPaneImpl.h"

#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "testing/engine/TestDriver.h"
#include "testing/webview/ScriptedWebViewBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane_SDK::WebView {
namespace {

using Engine::GameObject;
using Engine::Handle;
using Engine::LogLevel;
using Platform::Payload;
using Platform::ScriptedWebViewBackend;
using Transition = ScriptedWebViewBackend::Transition;

constexpr const char* GAME_URL = "https://game.example/index.html";
// Has to match the wrapper's probe text exactly, because scripts are compared as whole strings.
// The answer "object" means ready; "undefined" makes the wrapper probe again later.
constexpr const char* PROBE = "typeof gameSDK";

// Opens the wrapper's internals to the tests.
class TestPane : public WebPaneImpl {
public:
    using WebPaneImpl::_backgroundColor;
    using WebPaneImpl::_external;
    using WebPaneImpl::_frameSize;
    using WebPaneImpl::_frameZoom;
    using WebPaneImpl::_instance;
    using WebPaneImpl::WaitPageLoaded;
};

// The first line of an error report: the failure's kind and message, without its trace.
std::string Headline(const std::string& text) {
    // Without a line break, find gives npos and substr returns the whole text.
    return text.substr(0, text.find('\n'));
}

// Counts whole-string matches, so a script that merely contains the wanted text is not counted.
std::size_t CountOf(const std::vector<std::string>& scripts, const std::string& script) {
    return static_cast<std::size_t>(std::count(scripts.begin(), scripts.end(), script));
}

class WebPaneTest : public testing::Test {
protected:
    void SetUp() override {
        // The factory is swapped before a page is opened, so the components made by the tests get
        // a scripted backend. The old one is kept for TearDown.
        m_previousFactory = Platform::WebView::SetBackendFactory(ScriptedWebViewBackend::Factory());
        Platform::WebView::ResetGlobalSettings();
        pane = std::make_unique<TestPane>();
    }
    void TearDown() override {
        // The pane goes first, while the scripted factory is still in place and the driver still
        // runs.
        pane.reset();
        Platform::WebView::SetBackendFactory(std::move(m_previousFactory));
        Platform::WebView::ResetGlobalSettings();
    }

    // Looks up the backend of the current component on each call. After a second open it gives the
    // new one, so tests that need the old one take a reference beforehand.
    ScriptedWebViewBackend& Backend() { return ScriptedWebViewBackend::Of(pane->_instance); }
    double Now() { return driver.GetRuntime().PreciseTime(); }
    std::vector<std::string> Errors() const { return driver.LogTexts(LogLevel::Error); }

    // The page defines gameSDK from `readyAt` on (frame clock seconds).
    void ScriptGamePage(ScriptedWebViewBackend& backend, double readyAt) {
        // A readyAt of 0.0 makes the page ready at the first probe; 1e9 lies far beyond the time a
        // test runs, so the page stays unready. Any script other than the probe answers "done".
        backend.SetScriptHandler([this, readyAt](const std::string& script) {
            if (script == PROBE) {
                return Payload{0, Now() >= readyAt ? "object" : "undefined", {}};
            }
            return Payload{0, "done", {}};
        });
    }

    // Declared before the pane and therefore destroyed after it, so a pane still has its runtime
    // while it is being torn down.
    Engine::TestDriver driver;
    std::unique_ptr<TestPane> pane;

private:
    Platform::WebView::BackendFactory m_previousFactory;
};

TEST_F(WebPaneTest, ConstructionCreatesNoComponentAndSetsTheDefaults) {
    EXPECT_FALSE(pane->_instance);
    EXPECT_EQ(pane->_backgroundColor, (Platform::Color{29.0f / 255.0f, 38.0f / 255.0f, 48.0f / 255.0f, 1.0f}));
    EXPECT_EQ(pane->_frameSize, (Platform::Rect{0, 0, 0, 0}));
    EXPECT_EQ(pane->_frameZoom, 0.0f);
    EXPECT_FALSE(pane->_external);
    EXPECT_EQ(pane->Url(), "");
    // A lookup by name confirms that no scene object was made either; that waits for the first
    // open.
    EXPECT_FALSE(GameObject::Find(WebPaneImpl::INSTANCE_NAME));
}

TEST_F(WebPaneTest, WebContentsDebuggingIsOnlyTurnedOnInDevelopmentBuildsAndTheEditor) {
    struct Case {
        bool development;
        bool editor;
        bool debugging;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        // The debugging switch is global, so without this reset a case that turns it on would leak
        // into the next one.
        Platform::WebView::ResetGlobalSettings();
        driver.SetDevelopmentBuild(c.development);
        driver.GetRuntime().Platform().isEditor = c.editor;
        // The constructor reads the build flags, so a new pane is needed after they change; the
        // fixture's own was built before.
        WebPaneImpl other;
        EXPECT_EQ(Platform::WebView::WebContentsDebuggingEnabled(), c.debugging)
            << "development " << c.development << ", editor " << c.editor;
    }
}

TEST_F(WebPaneTest, WithoutAComponentCloseDisposeAndExecuteJsDoNothing) {
    bool called = false;
    pane->Close();
    pane->Dispose();
    // With no component the script is dropped: the callback is not called and nothing is logged,
    // even after more frames.
    pane->ExecuteJs("1 + 1", [&](const std::string&) { called = true; });
    driver.StepFrames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(driver.LogEntries().empty());
}

TEST_F(WebPaneTest, SetSizeStoresTheFrameForTheNextComponentAndAppliesItToAPresentOne) {
    const Platform::Rect first{10, 20, 640, 360};
    pane->SetSize(first);
    // The frame is kept although there is no component yet; the open below applies it.
    EXPECT_EQ(pane->_frameSize, first);

    pane->OpenUrl(GAME_URL, true);
    EXPECT_EQ(Backend().AppliedFrames(), (std::vector<Platform::Rect>{first, first}));  // set, then updated

    const Platform::Rect second{0, 0, 1280, 720};
    pane->SetSize(second);
    EXPECT_EQ(Backend().AppliedFrames(), (std::vector<Platform::Rect>{first, first, second, second}));

    // A negative width is refused before the frame is stored, so the previous one stays in force.
    EXPECT_THROW(pane->SetSize(Platform::Rect{0, 0, -1, 10}), Engine::ArgumentException);
    EXPECT_EQ(pane->_frameSize, second);
}

TEST_F(WebPaneTest, AGamePageIsShownWithinTwoProbesOfBecomingReadyWithItsZoomScript) {
    struct Case {
        std::optional<float> zoom;
        const char* script;
    };
    // The last case sets no zoom. The stored value is then still 0 from construction, and the
    // script is sent with '0' rather than left out.
    for (const Case c : {Case{1.0f, "document.body.style.zoom = '1';"}, Case{0.8f, "document.body.style.zoom = '0.8';"},
                         Case{std::nullopt, "document.body.style.zoom = '0';"}}) {
        SCOPED_TRACE(c.script);
        pane = std::make_unique<TestPane>();
        if (c.zoom) {
            pane->SetZoom(*c.zoom);
        }
        const Platform::Rect frame{0, 0, 1280, 720};
        pane->SetSize(frame);
        pane->OpenUrl(GAME_URL);
        auto& backend = Backend();
        const double readyAt = Now() + 3.0;
        std::optional<double> zoomRanAt;
        // Used in place of ScriptGamePage because it also has to note when the zoom script ran.
        backend.SetScriptHandler([&, readyAt](const std::string& script) {
            if (script == PROBE) {
                return Payload{0, Now() >= readyAt ? "object" : "undefined", {}};
            }
            zoomRanAt = Now();
            return Payload{};
        });

        // Configured at once, hidden until the page is ready.
        EXPECT_EQ(backend.BackgroundColor(), pane->_backgroundColor);
        EXPECT_FALSE(backend.EmbeddedToolbarShown());
        EXPECT_TRUE(backend.SpinnerWhileLoading());
        EXPECT_TRUE(backend.DragInteractionEnabled());
        EXPECT_TRUE(backend.BouncesEnabled());
        EXPECT_TRUE(backend.Loads().empty()) << "loads only once the creation flow has resumed";
        driver.Step();
        EXPECT_EQ(backend.Loads(), (std::vector<std::string>{GAME_URL}));

        ASSERT_TRUE(driver.StepUntil([&] { return pane->_instance->IsShown(); }));
        EXPECT_GE(Now(), readyAt);
        EXPECT_LE(Now(), readyAt + 0.2 + 0.02);  // two probe intervals, and a frame
        EXPECT_EQ(backend.Transitions(),
                  (std::vector<Transition>{{true, false, Platform::TransitionEdge::None, 0.4f}}));
        EXPECT_EQ(CountOf(backend.Scripts(), c.script), 1u);
        // Besides the probes, the zoom script is the one script the page received.
        EXPECT_EQ(backend.Scripts().size(), CountOf(backend.Scripts(), PROBE) + 1);
        driver.StepFrames(3);
        ASSERT_TRUE(zoomRanAt.has_value());
        EXPECT_NEAR(*zoomRanAt, readyAt, 0.25);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(WebPaneTest, AGamePageThatNeverBecomesReadyIsTornDownWithTwoFailureReports) {
    struct Case {
        const char* url;
        std::vector<std::string> loads;
    };
    // A blank address is not loaded, yet the component is still created, probed and torn down
    // after the same ten seconds.
    for (const Case& c : {Case{GAME_URL, {GAME_URL}}, Case{"  \t", {}}}) {
        SCOPED_TRACE(c.url);
        pane = std::make_unique<TestPane>();
        driver.ClearLogs();
        pane->OpenUrl(c.url);
        // Taken now because the pane's own handle is empty after the teardown, while the checks
        // below still need the component's backend and scene object.
        const auto view = pane->_instance;
        const auto object = view->GetGameObject();
        auto& backend = Backend();
        ScriptGamePage(backend, 1e9);
        const double start = Now();

        ASSERT_TRUE(driver.StepUntil([&] { return !pane->_instance; }, 2000));
        const double tornDownAfter = Now() - start;
        // A wait sleeps 100 times for 0.1 s, which gives 10 s. The upper bound leaves room for
        // frame rounding.
        EXPECT_GE(tornDownAfter, 10.0);
        EXPECT_LT(tornDownAfter, 10.2);
        // Teardown deactivates the scene object at once; the object itself is gone some frames
        // later.
        EXPECT_FALSE(object->ActiveSelf());
        EXPECT_EQ(backend.Loads(), c.loads);
        driver.StepFrames(2);
        EXPECT_FALSE(object);
        EXPECT_TRUE(backend.Transitions().empty());
        // Two waits probe: the one that tears down makes 101 probes, the other's 101st fails.
        EXPECT_EQ(CountOf(backend.Scripts(), PROBE), 201u);
        // The zoom script is held back until the page is ready, so here it is not sent at all.
        EXPECT_EQ(CountOf(backend.Scripts(), "document.body.style.zoom = '0';"), 0u);

        const auto errors = driver.LogEntries();
        // The order matters: the flow whose wait timed out goes on to ExecuteJs and fails there
        // first, then the other wait wakes up and finds no component.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0].level, LogLevel::Error);
        EXPECT_EQ(errors[1].level, LogLevel::Error);
        EXPECT_EQ(Headline(errors[0].text),
                  "[Norvane SDK] [WebPane] Engine::InvalidOperationException: ExecuteJs needs a web view component, "
                  "and there is none.");
        EXPECT_EQ(Headline(errors[1].text),
                  "[Norvane SDK] [WebPane] Engine::InvalidOperationException: WaitPageLoaded needs a web view "
                  "component, and there is none.");
        EXPECT_NE(errors[1].text.find('\n'), std::string::npos) << "the report carries the trace";
    }
}

TEST_F(WebPaneTest, OneWaitTimesOutInItsHundredAndFirstPassAfterAHundredWaits) {
    // Opened as external so that the open flow sends no probes; the ones counted below come from
    // the wait started by hand.
    pane->OpenUrl(GAME_URL, true);
    driver.Step();
    auto& backend = Backend();
    ScriptGamePage(backend, 1e9);
    const double start = Now();
    auto wait = pane->WaitPageLoaded();
    driver.GetRuntime().StartRoutine(wait);

    ASSERT_TRUE(driver.StepUntil([&] { return wait.IsDone(); }, 2000));
    EXPECT_FALSE(wait.HasFailed()) << "a timeout completes normally";
    EXPECT_FALSE(pane->_instance);
    EXPECT_GE(Now() - start, 10.0);
    // The first pass probes at once and each of the 100 sleeps is followed by one more, so 1 + 100
    // = 101.
    EXPECT_EQ(CountOf(backend.Scripts(), PROBE), 101u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WebPaneTest, TwoWaitsProbeIndependentlyAndTheLaterFailsOnceTheComponentIsGone) {
    pane->OpenUrl(GAME_URL, true);
    driver.Step();
    auto& backend = Backend();
    ScriptGamePage(backend, 1e9);
    auto first = pane->WaitPageLoaded();
    driver.GetRuntime().StartRoutine(first);
    // Half a probe interval, so the second wait's passes fall between those of the first.
    driver.AdvanceSeconds(0.05);
    auto second = pane->WaitPageLoaded();
    driver.GetRuntime().StartRoutine(second);
    // Starting a wait runs its first pass immediately, and after 0.05 s the first wait has not yet
    // reached its second.
    EXPECT_EQ(CountOf(backend.Scripts(), PROBE), 2u);

    ASSERT_TRUE(driver.StepUntil([&] { return first.IsDone() && second.IsDone(); }, 2000));
    EXPECT_FALSE(first.HasFailed());
    // The first wait tears the component down at about 10.0 s. The second would make its 101st
    // pass at about 10.05 s, finds no component and fails, so the probes add up to 101 + 100 =
    // 201.
    ASSERT_TRUE(second.HasFailed());
    EXPECT_EQ(Engine::ExceptionMessage(second.Error()),
              "WaitPageLoaded needs a web view component, and there is none.");
    EXPECT_EQ(CountOf(backend.Scripts(), PROBE), 201u);
    // Nobody awaited the failed wait, so the runtime reports it; the wrapper itself writes nothing.
    for (const auto& text : Errors()) {
        // rfind with position 0 can match only at the start of the text, so npos means the report
        // does not carry the wrapper's prefix.
        EXPECT_EQ(text.rfind("[Norvane SDK]", 0), std::string::npos) << text;
    }
}

TEST_F(WebPaneTest, AnExternalPageIsShownRightAfterCreationWithoutProbesAndRunsScriptsAtOnce) {
    pane->OpenUrl(GAME_URL, true);
    auto& backend = Backend();
    EXPECT_FALSE(pane->_instance->IsShown());
    // One frame is enough: the creation flow resumes, loads the address and shows the view without
    // waiting for the page.
    driver.Step();
    EXPECT_TRUE(pane->_instance->IsShown());
    EXPECT_EQ(backend.Loads(), (std::vector<std::string>{GAME_URL}));
    EXPECT_TRUE(backend.Scripts().empty()) << "no probe, no zoom script";
    EXPECT_EQ(pane->Url(), GAME_URL);

    backend.SetScriptResult("1 + 1", "2");
    std::optional<std::string> result;
    pane->ExecuteJs("1 + 1", [&](const std::string& value) { result = value; });
    // On an external page the script is sent within the call itself; its result arrives a frame
    // later.
    EXPECT_EQ(backend.Scripts(), (std::vector<std::string>{"1 + 1"}));
    driver.Step();
    EXPECT_EQ(result, "2");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WebPaneTest, OnAGamePageExecuteJsWaitsForReadinessFirst) {
    pane->OpenUrl(GAME_URL);
    ScriptGamePage(Backend(), 0.0);
    ASSERT_TRUE(driver.StepUntil([&] { return pane->_instance->IsShown(); }));
    auto& backend = Backend();
    const auto before = backend.Scripts().size();
    std::optional<std::string> result;
    pane->ExecuteJs("run()", [&](const std::string& value) { result = value; });
    // The page is already visible, but ExecuteJs still does its own readiness wait. Its first
    // probe goes out within the call, and run() follows once that probe has been answered.
    EXPECT_EQ(backend.Scripts().size(), before + 1);
    EXPECT_EQ(backend.Scripts().back(), PROBE);
    ASSERT_TRUE(driver.StepUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, "done");
    EXPECT_EQ(backend.Scripts().back(), "run()");
}

TEST_F(WebPaneTest, KeepingAVisibleInstanceLoadsIntoItWithoutNewHandlersOrShow) {
    pane->OpenUrl(GAME_URL);
    ScriptGamePage(Backend(), 0.0);
    ASSERT_TRUE(driver.StepUntil([&] { return pane->_instance->IsShown(); }));
    const auto view = pane->_instance;
    auto& backend = Backend();
    // Remembered so that the check below can show that reusing the view does not apply the frame
    // again.
    const auto frames = backend.AppliedFrames().size();

    pane->OpenUrl("https://game.example/level2.html", false, true);
    driver.StepFrames(30);
    EXPECT_TRUE(pane->_instance == view);
    EXPECT_EQ(backend.Loads(), (std::vector<std::string>{GAME_URL, "https://game.example/level2.html"}));
    // Still one handler per event. Subscribing again on reuse would raise the wrapper's events
    // twice for one page.
    EXPECT_EQ(view->OnPageFinished().Count(), 1u);
    EXPECT_EQ(view->OnShouldClose().Count(), 1u);
    EXPECT_EQ(backend.AppliedFrames().size(), frames);
    EXPECT_EQ(backend.Transitions().size(), 1u);
    EXPECT_TRUE(view->IsShown());
    // The zoom is set on the page's document, so it is sent once for each of the two loads.
    EXPECT_EQ(CountOf(backend.Scripts(), "document.body.style.zoom = '0';"), 2u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WebPaneTest, KeepingAnInstanceWhenThereIsNoneMakesABareActiveComponentThatIsNeverShown) {
    int loads = 0;
    pane->AddOnLoadCompleted([&] { ++loads; });
    // Asking to keep an instance skips the setup done for a new one, even when the component has
    // to be created first. The address is loaded, but no frame, handler or show follows.
    pane->OpenUrl(GAME_URL, true, true);
    driver.StepFrames(3);
    const auto view = pane->_instance;
    ASSERT_TRUE(view);
    auto& backend = Backend();
    EXPECT_TRUE(view->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(view->GetGameObject()->SurvivesSceneLoad());
    EXPECT_EQ(view->GetGameObject()->Name(), "WebPaneInstance");
    EXPECT_TRUE(backend.Transitions().empty());
    EXPECT_TRUE(backend.AppliedFrames().empty());
    EXPECT_EQ(view->OnPageFinished().Count(), 0u);
    EXPECT_EQ(view->OnShouldClose().Count(), 0u);
    backend.FinishPage(200);
    // The wrapper did not subscribe to the component's page-finished event, so its own subscribers
    // hear nothing.
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(backend.Loads(), (std::vector<std::string>{GAME_URL}));

    // Its teardown has no handlers to detach and still works.
    pane->Dispose();
    EXPECT_FALSE(pane->_instance);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WebPaneTest, ExecuteJsRightAfterDisposeDoesNothing) {
    pane->OpenUrl(GAME_URL, true);
    driver.Step();
    auto& backend = Backend();
    pane->Dispose();
    bool called = false;
    // Dispose has already emptied the pane's handle, so the script is dropped here even though the
    // scene object may last until the next frame.
    pane->ExecuteJs("1 + 1", [&](const std::string&) { called = true; });
    driver.StepFrames(5);
    EXPECT_FALSE(called);
    EXPECT_TRUE(backend.Scripts().empty());
    EXPECT_TRUE(driver.LogEntries().empty());
}

TEST_F(WebPaneTest, DisposeHidesAtOnceAndDestroysTheSceneObjectAFrameLater) {
    pane->OpenUrl(GAME_URL, true);
    driver.Step();
    // The local handles outlive the pane's own and make it possible to watch the component and its
    // scene object disappear.
    const auto view = pane->_instance;
    const auto object = view->GetGameObject();
    ASSERT_TRUE(view->IsShown());

    pane->Dispose();
    EXPECT_FALSE(pane->_instance);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_FALSE(view->IsShown());
    // The page handlers are detached at once, so a late page event cannot reach the wrapper during
    // the frame before destruction.
    EXPECT_EQ(view->OnPageStarted().Count(), 0u);
    EXPECT_EQ(view->OnPageFinished().Count(), 0u);
    EXPECT_EQ(view->OnLoadingErrorReceived().Count(), 0u);
    EXPECT_EQ(view->OnMessageReceived().Count(), 0u);
    EXPECT_EQ(view->OnOrientationChanged().Count(), 0u);
    EXPECT_EQ(view->OnShouldClose().Count(), 1u) << "the should-close handler stays";

    // Repeating the teardown is harmless: the pane holds no component any more, and the pending
    // destruction is neither hurried nor logged.
    pane->Dispose();
    pane->Close();
    EXPECT_TRUE(object);
    driver.Step();
    EXPECT_FALSE(object);
    EXPECT_FALSE(view);
    EXPECT_FALSE(GameObject::Find(WebPaneImpl::INSTANCE_NAME));
    EXPECT_TRUE(driver.LogEntries().empty());
}

// The first page never becomes ready: neither its flow nor its script may touch the page that
// replaced it, not even when its readiness wait runs out.
TEST_F(WebPaneTest, ASecondOpenReplacesTheComponentAndTheFirstFlowsEndQuietly) {
    pane->OpenUrl(GAME_URL);
    const auto firstView = pane->_instance;
    const auto firstObject = firstView->GetGameObject();
    auto& firstBackend = Backend();
    ScriptGamePage(firstBackend, 1e9);
    std::optional<std::string> firstResult;
    // This script waits for the first page. It belongs to that component and must be dropped with
    // it rather than run on the replacement.
    pane->ExecuteJs("meantForTheFirstPage()", [&](const std::string& value) { firstResult = value; });
    driver.AdvanceSeconds(1.0);

    // The second open tears the first component down itself, with no Close needed in between.
    pane->OpenUrl("https://game.example/other.html");
    EXPECT_FALSE(firstObject->ActiveSelf());
    const auto secondView = pane->_instance;
    ASSERT_TRUE(secondView);
    EXPECT_FALSE(secondView == firstView);
    auto& secondBackend = Backend();
    // Ready only after the first page's wait has run out, within its own.
    ScriptGamePage(secondBackend, Now() + 9.5);
    driver.Step();
    EXPECT_FALSE(firstObject);

    // Also stops if the component vanishes, so that a wrong teardown is reported by the asserts
    // below.
    ASSERT_TRUE(driver.StepUntil([&] { return !pane->_instance || secondView->IsShown(); }, 2000));
    driver.AdvanceSeconds(12.0);  // well past the first page's readiness timeout
    ASSERT_TRUE(pane->_instance == secondView) << "the first page's timeout left its successor alone";
    EXPECT_TRUE(secondView->IsShown());
    EXPECT_EQ(secondBackend.Transitions().size(), 1u) << "shown by its own flow only";
    EXPECT_EQ(CountOf(secondBackend.Scripts(), "document.body.style.zoom = '0';"), 1u);
    EXPECT_EQ(CountOf(secondBackend.Scripts(), "meantForTheFirstPage()"), 0u);
    EXPECT_FALSE(firstResult);
    EXPECT_TRUE(firstBackend.Transitions().empty());
    EXPECT_EQ(CountOf(firstBackend.Scripts(), "document.body.style.zoom = '0';"), 0u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WebPaneTest, TwoOpensInOneFrameLoadOnlyTheLaterPage) {
    pane->OpenUrl(GAME_URL);
    const auto firstView = pane->_instance;  // keeps its backend for the checks below
    auto& firstBackend = Backend();
    // The first creation flow has not resumed yet, since no frame has passed. When it does, its
    // component has been replaced and its address is not loaded.
    pane->OpenUrl("https://game.example/other.html");
    auto& secondBackend = Backend();
    ScriptGamePage(secondBackend, 0.0);
    ASSERT_TRUE(driver.StepUntil([&] { return pane->_instance->IsShown(); }));
    EXPECT_TRUE(firstBackend.Loads().empty());
    EXPECT_EQ(secondBackend.Loads(), (std::vector<std::string>{"https://game.example/other.html"}));
    EXPECT_EQ(secondBackend.Transitions().size(), 1u);
}

TEST_F(WebPaneTest, CloseNeverRaisesOnWebViewClosedButTheComponentsOwnCloseRequestDoesOnce) {
    int closed = 0;
    pane->AddOnWebViewClosed([&] { ++closed; });
    pane->OpenUrl(GAME_URL, true);
    driver.Step();
    // A close asked for by the caller is not announced to the caller; the event is for closes that
    // start in the view.
    pane->Close();
    driver.Step();
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(pane->_instance);

    pane->OpenUrl(GAME_URL, true);
    driver.Step();
    const auto view = pane->_instance;
    const auto object = view->GetGameObject();
    EXPECT_TRUE(Backend().PressBack()) << "the close is allowed";
    // The event is raised within the back press itself, before the component is gone.
    EXPECT_EQ(closed, 1);
    driver.Step();
    EXPECT_FALSE(pane->_instance) << "the component destroyed itself";
    EXPECT_TRUE(object) << "its scene object stays";
    EXPECT_EQ(pane->Url(), "");

    // The pane's handle empties when the component destroys itself, so these calls find nothing to
    // act on and leave the remaining scene object alone.
    pane->Close();
    pane->Dispose();
    pane->SetSize(Platform::Rect{0, 0, 100, 100});
    driver.Step();
    EXPECT_TRUE(object);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(driver.LogEntries().empty());

    pane->OpenUrl(GAME_URL, true);
    ASSERT_TRUE(pane->_instance);
    // The leftover object is not reused; the next open makes its own.
    EXPECT_FALSE(pane->_instance->GetGameObject() == object);
}

TEST_F(WebPaneTest, PageEventsRaiseTheWrappersEvents) {
    std::vector<std::string> loads;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> messages;
    const std::map<std::string, std::string>* received = nullptr;
    const auto second = SubscriptionKey::New();
    pane->AddOnLoadCompleted([&] { loads.push_back("first"); });
    pane->AddOnLoadCompleted(second, [&] { loads.push_back("second"); });
    pane->AddOnMessageReceived([&](const std::string& name, const std::map<std::string, std::string>& args) {
        messages.emplace_back(name, args);
        // Only the address is kept. It is compared with the one the component handed out, to show
        // that the arguments were passed on without a copy.
        received = &args;
    });
    pane->OpenUrl(GAME_URL, true);
    driver.Step();
    auto& backend = Backend();
    const std::map<std::string, std::string>* recorded = nullptr;
    // Subscribes directly to the component, next to the wrapper's handler, to learn the address of
    // the original arguments.
    pane->_instance->OnMessageReceived().Subscribe(
        [&](Handle<Platform::WebView>, const Platform::Message& message) { recorded = &message.args; });

    // Load completion does not depend on the code passed along: 404 raises it just as 200 does
    // below.
    backend.FinishPage(404);
    EXPECT_EQ(loads, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(pane->RemoveOnLoadCompleted(second));
    backend.FinishPage(200);
    EXPECT_EQ(loads, (std::vector<std::string>{"first", "second", "first"}));

    backend.FailPage(-2, "net::ERR_NAME_NOT_RESOLVED");
    backend.StartPage();
    backend.ChangeOrientation(Platform::ScreenOrientation::Portrait);
    // A failed page, a started page and a change of orientation leave the load count where it was.
    EXPECT_EQ(loads.size(), 3u);

    // An address with this scheme becomes a message: "pay" is its name and the query a=1 its
    // arguments.
    EXPECT_TRUE(backend.Navigate("webpane://pay?a=1"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "pay");
    EXPECT_EQ(messages[0].second, (std::map<std::string, std::string>{{"a", "1"}}));
    EXPECT_EQ(received, recorded) << "subscribers get the record's own dictionary";
    EXPECT_TRUE(driver.LogEntries().empty());
}

TEST_F(WebPaneTest, DestroyingTheWrapperMidFlowDisposesItsViewAndLeavesTheFlowsQuiet) {
    pane->OpenUrl(GAME_URL);
    ScriptGamePage(Backend(), 1e9);
    const auto object = pane->_instance->GetGameObject();
    // The page never gets ready, so this script is still waiting when the pane is destroyed, and
    // the callback must then be dropped.
    pane->ExecuteJs("late()", [](const std::string&) { FAIL() << "called after the wrapper went"; });
    driver.AdvanceSeconds(0.5);

    pane.reset();
    EXPECT_FALSE(object->ActiveSelf());
    // Runs past the ten-second limit, so a flow that had survived the wrapper would time out here
    // and show up in the log.
    driver.AdvanceSeconds(12.0);
    EXPECT_FALSE(object);
    EXPECT_TRUE(driver.LogEntries().empty());
}

TEST_F(WebPaneTest, ZoomScriptUsesTheShortestDecimalForm) {
    EXPECT_EQ(WebPaneImpl::ZoomScript(1.0f), "document.body.style.zoom = '1';");
    // 0.8f is slightly more than 0.8 when widened to double. The shortest text that reads back as
    // the same float is 0.8, which keeps digits such as 0.800000012 out of the script.
    EXPECT_EQ(WebPaneImpl::ZoomScript(0.8f), "document.body.style.zoom = '0.8';");
    EXPECT_EQ(WebPaneImpl::ZoomScript(1.25f), "document.body.style.zoom = '1.25';");
    EXPECT_EQ(WebPaneImpl::ZoomScript(0.0f), "document.body.style.zoom = '0';");
}

}  // namespace
}  // namespace Norvane_SDK::WebView
