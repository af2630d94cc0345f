#include "tests/device/app/AppFixture.h"

#include "android-framework/AndroidStandInClasses.h"
#include "platform/java/AndroidClasses.h"
#include "platform/java/GlobalRef.h"
#include "platform/java/Jvm.h"
#include "testing/support/AndroidStandIns.h"
#include "testing/support/JvmTestEnvironment.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Engine::LogEntry;
using Engine::LogLevel;
using Platform::Java::GlobalRef;
using Platform::Java::Android::ActivityClass;
using Platform::Java::Android::WindowLayoutParamsClass;
using Platform::Java::Jvm;
using Platform::Java::LocalRef;
using StandIns::Android::AndroidStandInClass;
using TestSupport::Strings;
using StandIns::Android::WindowStandInClass;
using Transition = Platform::ScriptedWebViewBackend::Transition;

constexpr const char* UI_THREAD = "android-ui";
constexpr const char* TOAST = "toast(text=再按一次退出應用,duration=0)";
// The part that the showDialog and dismissDialog records have in common; the tests put the event
// name and parentheses around it.
constexpr const char* DIALOG = "title=提示,message=加載失敗，請重新打開應用試試,button=確定,cancelable=false";
const LogEntry LOADING_PORTAL{LogLevel::Info, "Qavo SDK 初始化完成，开始加载H5页面"};

// The app on a new stand-in activity, started at 0.5 s on the frame clock (a whole binary
// fraction, so that time differences below are exact).
class AppStartJvmTest : public AppTesting::AppFixture {
protected:
    // The base fixture is complete by now, but the app has not started, so the activity is in
    // place before the first frame looks for it. The local reference ends with this constructor,
    // hence the global one for the rest of the test.
    AppStartJvmTest() {
        AndroidStandInClass::CallStatic(AndroidStandInClass::Method::Reset);
        auto activity = TestSupport::MakeCurrentActivity();
        m_activity = GlobalRef(Jvm::Env(), activity.Get());
    }

    // Waiting comes first: work still queued on the UI thread could otherwise run after the
    // activity is cleared and leave its events in the next test's record.
    ~AppStartJvmTest() override {
        AwaitUiIdle();
        TestSupport::ClearCurrentActivity();
    }

    // The window set-up runs on the UI thread, so without the wait a test could read the events
    // before they are recorded.
    void Start() {
        StartApp(0.5f);
        AwaitUiIdle();
    }

    // The assertion sits in a void function because GoogleTest's fatal assertions cannot be used
    // directly in a destructor, and the destructor waits too. A failure here ends this function
    // alone; the calling test goes on.
    static void AwaitUiIdle() {
        ASSERT_TRUE(AndroidStandInClass::CallStatic<bool>(AndroidStandInClass::Method::AwaitUiIdle, 10000));
    }
    static Strings Events() {
        return TestSupport::ToStrings(
            AndroidStandInClass::CallStatic<LocalRef<jobject>>(AndroidStandInClass::Method::Events));
    }
    static Strings EventThreads() {
        return TestSupport::ToStrings(
            AndroidStandInClass::CallStatic<LocalRef<jobject>>(AndroidStandInClass::Method::EventThreads));
    }
    // Called after Start() so that the three window events of the start do not show up in a test's
    // expectations.
    static void ForgetEvents() { AndroidStandInClass::CallStatic(AndroidStandInClass::Method::Reset); }

    std::int32_t WindowFlags() const {
        auto window = ActivityClass::Call<LocalRef<jobject>>(
            m_activity, ActivityClass::Method::GetWindow);
        return WindowStandInClass::Call<std::int32_t>(window, WindowStandInClass::Method::GetFlags);
    }
    std::int32_t CutoutMode() const {
        auto window = ActivityClass::Call<LocalRef<jobject>>(
            m_activity, ActivityClass::Method::GetWindow);
        auto attributes = WindowStandInClass::Call<LocalRef<jobject>>(
            window, WindowStandInClass::Method::AppliedAttributes);
        return WindowLayoutParamsClass::Get<std::int32_t>(
            attributes, WindowLayoutParamsClass::Field::LayoutInDisplayCutoutMode);
    }

private:
    // Kept apart from the current activity, which a test may clear. As a member it is released
    // after the destructor body has run.
    GlobalRef m_activity;
};

TEST_F(AppStartJvmTest, StartSetsUpTheWindowOnTheUiThreadAndAHiddenFullScreenView) {
    // Set before the start, because the first frame already fits the view to the screen: 1080 by
    // 2340 gives the single frame expected below.
    driver.SetScreenSize(1080, 2340);
    Start();
    EXPECT_EQ(Events(), (Strings{"clearFlags(1024)", "addFlags(2048)", "setAttributes(layoutInDisplayCutoutMode=1)"}));
    EXPECT_EQ(EventThreads(), (Strings{UI_THREAD, UI_THREAD, UI_THREAD}));
    EXPECT_EQ(WindowFlags(), 2048) << "full-screen cleared, force-not-full-screen added";
    EXPECT_EQ(CutoutMode(), 1) << "LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES, applied";
    EXPECT_EQ(driver.LogEntries(), std::vector<LogEntry>{LOADING_PORTAL});

    EXPECT_EQ(app->WebView()->GetGameObject()->Name(), "WebPane");
    EXPECT_EQ(Page().SwitchesAtCreation(), (Platform::ScriptedWebViewBackend::GlobalSwitches{true, true, true, false}));
    EXPECT_EQ(Page().GetCacheMode(), Platform::CacheMode::NoCache);
    EXPECT_TRUE(Page().FullScreen());
    EXPECT_EQ(Page().AppliedFrames(), (std::vector<Platform::Rect>{{0.0f, 0.0f, 1080.0f, 2340.0f}}));
    EXPECT_EQ(Page().Loads(), std::vector<std::string>{AppTesting::PORTAL_URL});
    EXPECT_TRUE(Page().Transitions().empty()) << "hidden until the first page finished";
}

// The fixture has already made an activity, so it is taken away again before the start. The
// failure costs one error line, and the portal is loaded all the same.
TEST_F(AppStartJvmTest, WithoutACurrentActivityTheWindowSetupIsSkipped) {
    TestSupport::ClearCurrentActivity();
    Start();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(driver.LogEntries(),
              (std::vector<LogEntry>{{LogLevel::Error, "Android 状态栏显示失败：There is no current activity."},
                                     LOADING_PORTAL}));
    EXPECT_EQ(Page().Loads(), std::vector<std::string>{AppTesting::PORTAL_URL});
}

// A page that finished with status 404 counts as the first finished page, so the view is shown
// then, and the later 200 adds no second transition.
TEST_F(AppStartJvmTest, TheFirstFinishedPageShowsTheViewOnce) {
    Start();
    Page().FinishPage(404);
    Page().FinishPage(200);
    driver.AdvanceSeconds(1.0);
    EXPECT_EQ(Page().Transitions(), (std::vector<Transition>{{true, false, Platform::TransitionEdge::None, 0.4f}}));
    EXPECT_TRUE(Page().Visible());
}

struct BackPressCase {
    const char* name;
    float firstAt;  // frame clock of the first press (the app starts at 0.5)
    float gap;      // seconds to the second press; 0: no second press
    Strings events;
    bool closes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const BackPressCase& c, std::ostream* out) {
    *out << c.name;
}

class BackPressTest : public AppStartJvmTest, public ::testing::WithParamInterface<BackPressCase> {};

// The second press leaves only when it comes less than two seconds after the first: at 3.5 s and
// 5.4 s the app finishes, while at 3.5 s and 5.5 s, exactly two seconds, the hint is shown again.
// A lone press at 0.5 s leaves without a hint.
TEST_P(BackPressTest, WithoutHistory) {
    const auto& c = GetParam();
    Start();
    ForgetEvents();
    driver.ClearLogs();
    // The start already brought the clock to 0.5, so a first press at 3.5 needs a step of 3.0, and
    // one at 0.5 needs none.
    if (c.firstAt > 0.5f) {
        driver.Step(c.firstAt - 0.5f);
    }
    ASSERT_FLOAT_EQ(Engine::Time::Seconds(), c.firstAt);
    bool closed = Page().PressBack();
    if (c.gap > 0.0f) {
        EXPECT_FALSE(closed) << "the first press only shows the hint";
        driver.Step(c.gap);
        closed = Page().PressBack();
    }
    AwaitUiIdle();
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(Events(), c.events);
    for (const auto& thread : EventThreads()) {
        EXPECT_NE(thread, UI_THREAD) << "toasts and the exit run on the main thread";
    }
    EXPECT_EQ(Page().CacheCleans(), c.closes ? 1 : 0);
    const std::vector<LogEntry> closing{{LogLevel::Info, "关闭应用"}};
    EXPECT_EQ(driver.LogEntries(), c.closes ? closing : std::vector<LogEntry>{});
    // The view is destroyed at a later point than the press that closes it, so the handle is
    // checked after one more frame.
    driver.Step();
    EXPECT_EQ(static_cast<bool>(app->WebView()), !c.closes) << "a view that agreed to close is gone";
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores and requires them to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    AppStart, BackPressTest,
    ::testing::Values(BackPressCase{"OnePointNineSecondsApartLeaves", 3.5f, 1.9f, {TOAST, "finish()"}, true},
                      BackPressCase{"TwoSecondsApartShowsTheHintTwice", 3.5f, 2.0f, {TOAST, TOAST}, false},
                      BackPressCase{"HintAgainAfterTheWindowRestarts", 3.5f, 2.5f, {TOAST, TOAST}, false},
                      BackPressCase{"WithinTheFirstTwoSecondsLeavesAtOnce", 0.5f, 0.0f, {"finish()"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppStartJvmTest, BackWithHistoryGoesBackAndNeverLeaves) {
    Start();
    // The last entry is the page shown. Two presses walk from level3 over level2 to the portal,
    // which uses up the history exactly without reaching the point where a press would leave.
    Page().SetHistory({AppTesting::PORTAL_URL, "https://game.test/level2.html", "https://game.test/level3.html"});
    ForgetEvents();
    driver.ClearLogs();
    // Twice within the first two seconds, which without history would leave the app.
    EXPECT_FALSE(Page().PressBack());
    EXPECT_FALSE(Page().PressBack());
    AwaitUiIdle();
    EXPECT_EQ(Page().GoBacks(), 2);
    EXPECT_EQ(Page().Url(), AppTesting::PORTAL_URL);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Page().CacheCleans(), 0);
    EXPECT_TRUE(driver.LogEntries().empty());
}

TEST_F(AppStartJvmTest, ALoadErrorShowsADialogWhoseButtonClosesTheAppOnTheUiThread) {
    Start();
    ForgetEvents();
    driver.ClearLogs();
    Page().FailPage(-2, "net::ERR_NAME_NOT_RESOLVED");
    AwaitUiIdle();
    EXPECT_EQ(driver.LogEntries(), (std::vector<LogEntry>{{LogLevel::Error, "H5 加载失败：net::ERR_NAME_NOT_RESOLVED"},
                                                          {LogLevel::Info, "显示加载失败弹窗"}}));
    EXPECT_EQ(Events(), Strings{std::string("showDialog(") + DIALOG + ")"});
    EXPECT_EQ(EventThreads(), Strings{UI_THREAD});

    // The dialog is not cancelable: the press reports false, one dialog is still showing and no
    // finish has been requested.
    EXPECT_FALSE(AndroidStandInClass::CallStatic<bool>(AndroidStandInClass::Method::PressBack, 10000))
        << "the back key does not dismiss it";
    EXPECT_EQ(AndroidStandInClass::CallStatic<std::int32_t>(AndroidStandInClass::Method::ShowingDialogCount), 1);
    EXPECT_FALSE(AndroidStandInClass::CallStatic<bool>(AndroidStandInClass::Method::IsFinishRequested));

    ASSERT_TRUE(AndroidStandInClass::CallStatic<bool>(AndroidStandInClass::Method::PerformPositiveClick));
    AwaitUiIdle();
    // The events add up from the failure on. The button's action runs before the dialog goes, so
    // finish() is recorded ahead of the dismissal.
    EXPECT_EQ(Events(), (Strings{std::string("showDialog(") + DIALOG + ")", "finish()",
                                 std::string("dismissDialog(") + DIALOG + ")"}));
    EXPECT_EQ(EventThreads(), (Strings{UI_THREAD, UI_THREAD, UI_THREAD}));
    EXPECT_TRUE(AndroidStandInClass::CallStatic<bool>(AndroidStandInClass::Method::IsFinishRequested));
    EXPECT_EQ(AndroidStandInClass::CallStatic<std::int32_t>(AndroidStandInClass::Method::ShowingDialogCount), 0);
    EXPECT_EQ(driver.LogTexts(LogLevel::Info), (Strings{"显示加载失败弹窗", "关闭应用"}));
}

TEST_F(AppStartJvmTest, EveryLoadErrorShowsADialogOfItsOwn) {
    Start();
    ForgetEvents();
    Page().FailPage(-2, "first");
    Page().FailPage(-6, "second");
    AwaitUiIdle();
    EXPECT_EQ(AndroidStandInClass::CallStatic<std::int32_t>(AndroidStandInClass::Method::ShowingDialogCount), 2);
    EXPECT_EQ(driver.LogTexts(LogLevel::Error), (Strings{"H5 加载失败：first", "H5 加载失败：second"}));
}

// The count goes from 1 after the start to 2 on resume and 3 on regained focus; both refits use
// the unchanged screen size.
TEST_F(AppStartJvmTest, FocusAndResumeReapplyTheFrame) {
    driver.SetScreenSize(720, 1280);
    Start();
    const Platform::Rect frame{0.0f, 0.0f, 720.0f, 1280.0f};
    ASSERT_EQ(Page().AppliedFrames().size(), 1u);
    driver.Focus(false);
    driver.Pause(true);
    EXPECT_EQ(Page().AppliedFrames().size(), 1u) << "losing focus and pausing leave the view alone";
    driver.Pause(false);
    EXPECT_EQ(Page().AppliedFrames().size(), 2u);
    driver.Focus(true);
    EXPECT_EQ(Page().AppliedFrames(), (std::vector<Platform::Rect>{frame, frame, frame}));
}

// The second resize reports the size already in place and adds no frame, so three frames remain:
// the start, the first resize and the regained focus.
TEST_F(AppStartJvmTest, AScreenSizeChangeRefitsTheViewAndFocusKeepsTheNewFrame) {
    driver.SetScreenSize(1080, 2340);
    Start();
    driver.ResizeScreen(2340, 1080);
    driver.ResizeScreen(2340, 1080);
    driver.Focus(true);
    const Platform::Rect portrait{0.0f, 0.0f, 1080.0f, 2340.0f};
    const Platform::Rect landscape{0.0f, 0.0f, 2340.0f, 1080.0f};
    EXPECT_EQ(Page().AppliedFrames(), (std::vector<Platform::Rect>{portrait, landscape, landscape}));
    EXPECT_EQ(driver.LogTexts(LogLevel::Error), Strings{});
}

TEST_F(AppStartJvmTest, AFailedSdkInitialisationStillLoadsThePortal) {
    // Takes the place of the fixture's valid configuration before the app reads it. The text stops
    // in the middle of an object, so parsing it fails.
    driver.Resources().AddText("qavo_conf", "{\"merchantId\":");
    Start();
    const auto logs = driver.LogEntries();
    ASSERT_EQ(logs.size(), 3u) << ::testing::PrintToString(logs);
    EXPECT_EQ(logs[0].level, LogLevel::Error);
    // rfind with position 0 tests for a prefix. The parser's wording is left open, but the next
    // check requires some text after the prefix.
    EXPECT_EQ(logs[0].text.rfind("Qavo SDK 初始化失败: ", 0), 0u) << logs[0].text;
    EXPECT_GT(logs[0].text.size(), std::string("Qavo SDK 初始化失败: ").size());
    EXPECT_EQ(logs[1].level, LogLevel::Error);
    EXPECT_EQ(logs[1].text.rfind("错误堆栈: ", 0), 0u) << logs[1].text;
    EXPECT_EQ(logs[2], LOADING_PORTAL);
    EXPECT_EQ(Page().Loads(), std::vector<std::string>{AppTesting::PORTAL_URL});
    EXPECT_EQ(Events(), (Strings{"clearFlags(1024)", "addFlags(2048)", "setAttributes(layoutInDisplayCutoutMode=1)"}));
}

}  // namespace
