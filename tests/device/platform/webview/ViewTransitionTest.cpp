/*
 * Drives ViewTransition with times passed in by hand, so the tests need neither a clock nor a
 * backend. Show and Hide take a duration and the present time, and Step ends a transition once its
 * end time is reached. The fixture puts drawing, ending and completion into one log, so the tests
 * can check their order against each other.
 */
#include "platform/webview/ViewTransition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform {
namespace {

// Records what a backend would draw and when completions ran.
struct Fixture {
    // Declared before the transition, so it is destroyed after it and the callbacks find it alive.
    std::vector<std::string> log;
    // Both callbacks hold this fixture's address, so a Fixture must not be copied or moved.
    ViewTransition transition{[this] { log.push_back(transition.Visible() ? "visible" : "invisible"); },
                              [this] { log.push_back("ended"); }};

    std::function<void()> Done(const std::string& name) {
        return [this, name] { log.push_back(name + " done"); };
    }
};

TEST(ViewTransition, AShowAppearsAtOnceAndCompletesWhenItsDurationHasPassed) {
    Fixture f;
    f.transition.Show(0.5f, 10.0, f.Done("show"));
    EXPECT_TRUE(f.transition.Visible());
    EXPECT_EQ(f.transition.EndTime(), 10.5);
    EXPECT_DOUBLE_EQ(f.transition.Progress(10.25), 0.5);
    f.transition.Step(10.49);
    EXPECT_TRUE(f.transition.Running());
    // The end time itself counts as passed: 10.0 + 0.5 = 10.5.
    f.transition.Step(10.5);
    EXPECT_FALSE(f.transition.Running());
    EXPECT_EQ(f.transition.EndTime(), std::nullopt);
    EXPECT_EQ(f.log, (std::vector<std::string>{"visible", "ended", "visible", "show done"}));
}

TEST(ViewTransition, AHideStaysDrawnUntilItEnds) {
    Fixture f;
    f.transition.Show(0.0f, 0.0, nullptr);
    f.log.clear();
    f.transition.Hide(1.0f, 1.0, f.Done("hide"));
    EXPECT_TRUE(f.transition.Visible());
    // A quarter of the second has passed at 1.25, so 1 - 0.25 is left.
    EXPECT_DOUBLE_EQ(f.transition.VisibleShare(1.25), 0.75);
    f.transition.Step(2.0);
    EXPECT_FALSE(f.transition.Visible());
    EXPECT_EQ(f.log, (std::vector<std::string>{"visible", "ended", "invisible", "hide done"}));
}

TEST(ViewTransition, NoDurationCompletesAtOnceAndANewTransitionCompletesTheEarlierFirst) {
    Fixture f;
    // A negative duration counts as none: the transition ends inside the call, without the drawing
    // step that a timed one makes first.
    f.transition.Show(-1.0f, 0.0, f.Done("instant"));
    EXPECT_FALSE(f.transition.Running());
    f.transition.Show(2.0f, 0.0, f.Done("first"));
    // Runs from 1.0 to 3.0, so the step at 3.0 ends it and the one at 4.0 adds nothing to the log.
    f.transition.Hide(2.0f, 1.0, f.Done("second"));
    f.transition.Step(3.0);
    f.transition.Step(4.0);
    // The hide is asked for before the show it interrupts ends, so that show ends hidden.
    EXPECT_EQ(f.log, (std::vector<std::string>{"ended", "visible", "instant done", "visible", "ended", "invisible",
                                               "first done", "visible", "ended", "invisible", "second done"}));
}

TEST(ViewTransition, AnInactiveHostHidesAShownView) {
    Fixture f;
    f.transition.Show(0.0f, 0.0, nullptr);
    f.transition.SetHostActive(false);
    EXPECT_FALSE(f.transition.Visible());
    f.transition.SetHostActive(true);
    EXPECT_TRUE(f.transition.Visible());
}

TEST(ViewTransition, DetachingDropsThePendingCompletionAndAppliesNothingMore) {
    Fixture f;
    f.transition.Show(1.0f, 0.0, f.Done("show"));
    f.log.clear();
    f.transition.Detach();
    EXPECT_FALSE(f.transition.Visible());
    // The show would have ended at 1.0, so this step would run its completion had Detach not
    // dropped it.
    f.transition.Step(5.0);
    f.transition.Hide(0.0f, 5.0, f.Done("hide"));
    f.transition.SetHostActive(false);
    EXPECT_EQ(f.log, (std::vector<std::string>{}));
}

}  // namespace
}  // namespace Platform
