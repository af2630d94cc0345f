#include "desktop/AppLifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder {
    std::vector<std::string> events;
    Desktop::AppLifecycle lifecycle{[this](bool f) { events.push_back(f ? "focus true" : "focus false"); },
                                    [this](bool p) { events.push_back(p ? "pause true" : "pause false"); }};
};

TEST(AppLifecycle, GoingAwayLosesFocusBeforePausingAndComingBackResumesBeforeFocus) {
    Recorder r;
    r.lifecycle.WindowMinimised(true);
    r.lifecycle.WindowMinimised(false);
    EXPECT_EQ(r.events, (std::vector<std::string>{"focus false", "pause true", "pause false", "focus true"}));
}

TEST(AppLifecycle, ThePaymentPagePausesUntilClosedAndFocusWaitsForTheWindow) {
    Recorder r;
    r.lifecycle.OutsidePageOpen(true);
    r.lifecycle.WindowFocused(false);  // the payment window took the focus
    r.lifecycle.OutsidePageOpen(false);
    EXPECT_EQ(r.events, (std::vector<std::string>{"focus false", "pause true", "pause false"}));
    r.lifecycle.WindowFocused(true);
    EXPECT_EQ(r.events.back(), "focus true");
    EXPECT_FALSE(r.lifecycle.Paused());
}

TEST(AppLifecycle, FocusAloneNeverPauses) {
    Recorder r;
    r.lifecycle.WindowFocused(false);
    r.lifecycle.WindowFocused(false);
    r.lifecycle.WindowFocused(true);
    EXPECT_EQ(r.events, (std::vector<std::string>{"focus false", "focus true"}));
}

}  // namespace
