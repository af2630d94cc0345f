#include "shared/webview/WebPaneImpl.h"

#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/TestDriver.h"
#include "platform/webview/ScriptedWebViewBackend.h"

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

constexpr const char* kGameUrl = "https://game.example/index.html";
constexpr const char* kProbe = "typeof gameSDK";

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
std::string Headline(const std::string& text) { return text.substr(0, text.find('\n')); }

std::size_t CountOf(const std::vector<std::string>& scripts, const std::string& script) {
    return static_cast<std::size_t>(std::count(scripts.begin(), scripts.end(), script));
}

class WebPaneTest : public testing::Test {
protected:
    void SetUp() override {
        m_previousFactory = Platform::WebView::SetBackendFactory(ScriptedWebViewBackend::Factory());
        Platform::WebView::ResetGlobalSettings();
        pane = std::make_unique<TestPane>();
    }
    void TearDown() override {
        pane.reset();
        Platform::WebView::SetBackendFactory(std::move(m_previousFactory));
        Platform::WebView::ResetGlobalSettings();
    }

    ScriptedWebViewBackend& Backend() { return ScriptedWebViewBackend::Of(pane->_instance); }
    double Now() { return driver.GetRuntime().PreciseTime(); }
    std::vector<std::string> Errors() const { return driver.LogTexts(LogLevel::Error); }

    // The page defines gameSDK from `readyAt` on (frame clock seconds).
    void ScriptGamePage(ScriptedWebViewBackend& backend, double readyAt) {
        backend.SetScriptHandler([this, readyAt](const std::string& script) {
            if (script == kProbe) {
                return Payload{0, Now() >= readyAt ? "object" : "undefined", {}};
            }
            return Payload{0, "done", {}};
        });
    }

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
    EXPECT_FALSE(GameObject::Find(WebPaneImpl::kInstanceName));
}

TEST_F(WebPaneTest, WebContentsDebuggingIsOnlyTurnedOnInDevelopmentBuildsAndTheEditor) {
    struct Case {
        bool development;
        bool editor;
        bool debugging;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        Platform::WebView::ResetGlobalSettings();
        driver.SetDevelopmentBuild(c.development);
        driver.GetRuntime().Platform().isEditor = c.editor;
        WebPaneImpl other;
        EXPECT_EQ(Platform::WebView::WebContentsDebuggingEnabled(), c.debugging)
            << "development " << c.development << ", editor " << c.editor;
    }
}

TEST_F(WebPaneTest, WithoutAComponentCloseDisposeAndExecuteJsDoNothing) {
    bool called = false;
    pane->Close();
    pane->Dispose();
    pane->ExecuteJs("1 + 1", [&](const std::string&) { called = true; });
    driver.StepFrames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(driver.LogEntries().empty());
}

TEST_F(WebPaneTest, SetSizeStoresTheFrameForTheNextComponentAndAppliesItToAPresentOne) {
    const Platform::Rect first{10, 20, 640, 360};
    pane->SetSize(first);
    EXPECT_EQ(pane->_frameSize, first);

    pane->OpenUrl(kGameUrl, true);
    EXPECT_EQ(Backend().AppliedFrames(), (std::vector<Platform::Rect>{first, first}));  // set, then updated

    const Platform::Rect second{0, 0, 1280, 720};
    pane->SetSize(second);
    EXPECT_EQ(Backend().AppliedFrames(), (std::vector<Platform::Rect>{first, first, second, second}));

    EXPECT_THROW(pane->SetSize(Platform::Rect{0, 0, -1, 10}), Engine::ArgumentException);
    EXPECT_EQ(pane->_frameSize, second);
}

TEST_F(WebPaneTest, AGamePageIsShownWithinTwoProbesOfBecomingReadyWithItsZoomScript) {
    struct Case {
        std::optional<float> zoom;
        const char* script;
    };
    for (const Case c : {Case{1.0f, "document.body.style.zoom = '1';"}, Case{0.8f, "document.body.style.zoom = '0.8';"},
                         Case{std::nullopt, "document.body.style.zoom = '0';"}}) {
        SCOPED_TRACE(c.script);
        pane = std::make_unique<TestPane>();
        if (c.zoom) {
            pane->SetZoom(*c.zoom);
        }
        const Platform::Rect frame{0, 0, 1280, 720};
        pane->SetSize(frame);
        pane->OpenUrl(kGameUrl);
        auto& backend = Backend();
        const double readyAt = Now() + 3.0;
        std::optional<double> zoomRanAt;
        backend.SetScriptHandler([&, readyAt](const std::string& script) {
            if (script == kProbe) {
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
        EXPECT_EQ(backend.Loads(), (std::vector<std::string>{kGameUrl}));

        ASSERT_TRUE(driver.StepUntil([&] { return pane->_instance->IsShown(); }));
        EXPECT_GE(Now(), readyAt);
        EXPECT_LE(Now(), readyAt + 0.2 + 0.02);  // two probe intervals, and a frame
        EXPECT_EQ(backend.Transitions(), (std::vector<Transition>{{true, false, Platform::TransitionEdge::None, 0.4f}}));
        EXPECT_EQ(CountOf(backend.Scripts(), c.script), 1u);
        EXPECT_EQ(backend.Scripts().size(), CountOf(backend.Scripts(), kProbe) + 1);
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
    for (const Case& c : {Case{kGameUrl, {kGameUrl}}, Case{"  \t", {}}}) {
        SCOPED_TRACE(c.url);
        pane = std::make_unique<TestPane>();
        driver.ClearLogs();
        pane->OpenUrl(c.url);
        const auto view = pane->_instance;
        const auto object = view->GetGameObject();
        auto& backend = Backend();
        ScriptGamePage(backend, 1e9);
        const double start = Now();

        ASSERT_TRUE(driver.StepUntil([&] { return !pane->_instance; }, 2000));
        const double tornDownAfter = Now() - start;
        EXPECT_GE(tornDownAfter, 10.0);
        EXPECT_LT(tornDownAfter, 10.2);
        EXPECT_FALSE(object->ActiveSelf());
        EXPECT_EQ(backend.Loads(), c.loads);
        driver.StepFrames(2);
        EXPECT_FALSE(object);
        EXPECT_TRUE(backend.Transitions().empty());
        // Two waits probe: the one that tears down makes 101 probes, the other's 101st fails.
        EXPECT_EQ(CountOf(backend.Scripts(), kProbe), 201u);
        EXPECT_EQ(CountOf(backend.Scripts(), "document.body.style.zoom = '0';"), 0u);

        const auto errors = driver.LogEntries();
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
    pane->OpenUrl(kGameUrl, true);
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
    EXPECT_EQ(CountOf(backend.Scripts(), kProbe), 101u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WebPaneTest, TwoWaitsProbeIndependentlyAndTheLaterFailsOnceTheComponentIsGone) {
    pane->OpenUrl(kGameUrl, true);
    driver.Step();
    auto& backend = Backend();
    ScriptGamePage(backend, 1e9);
    auto first = pane->WaitPageLoaded();
    driver.GetRuntime().StartRoutine(first);
    driver.AdvanceSeconds(0.05);
    auto second = pane->WaitPageLoaded();
    driver.GetRuntime().StartRoutine(second);
    EXPECT_EQ(CountOf(backend.Scripts(), kProbe), 2u);

    ASSERT_TRUE(driver.StepUntil([&] { return first.IsDone() && second.IsDone(); }, 2000));
    EXPECT_FALSE(first.HasFailed());
    ASSERT_TRUE(second.HasFailed());
    EXPECT_EQ(Engine::ExceptionMessage(second.Error()), "WaitPageLoaded needs a web view component, and there is none.");
    EXPECT_EQ(CountOf(backend.Scripts(), kProbe), 201u);
    // Nobody awaited the failed wait, so the runtime reports it; the wrapper itself writes nothing.
    for (const auto& text : Errors()) {
        EXPECT_EQ(text.rfind("[Norvane SDK]", 0), std::string::npos) << text;
    }
}

TEST_F(WebPaneTest, ZoomScriptUsesTheShortestDecimalForm) {
    EXPECT_EQ(WebPaneImpl::ZoomScript(1.0f), "document.body.style.zoom = '1';");
    EXPECT_EQ(WebPaneImpl::ZoomScript(0.8f), "document.body.style.zoom = '0.8';");
    EXPECT_EQ(WebPaneImpl::ZoomScript(1.25f), "document.body.style.zoom = '1.25';");
    EXPECT_EQ(WebPaneImpl::ZoomScript(0.0f), "document.body.style.zoom = '0';");
}

}  // namespace
}  // namespace Norvane_SDK::WebView
