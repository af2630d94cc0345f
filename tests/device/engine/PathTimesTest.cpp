#include "engine/PathTimes.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Engine::PathTimes;
using Stage = PathTimes::Stage;

class PathTimesTest : public ::testing::Test {
protected:
    void TearDown() override { PathTimes::Reset(); }

    // Records `stage` at `ms` after a fixed start.
    static void At(double ms, Stage stage) {
        PathTimes::Record(stage, start + std::chrono::microseconds(static_cast<long>(ms * 1000)));
    }

    // "from>to" -> p50 of that step.
    static std::map<std::string, double> Steps(const nlohmann::json& summary) {
        std::map<std::string, double> steps;
        for (const auto& step : summary["steps"]) {
            steps[step["from"].get<std::string>() + ">" + step["to"].get<std::string>()] = step["p50Ms"];
        }
        return steps;
    }

    static inline const PathTimes::Clock::time_point start = PathTimes::Clock::now();
};

TEST_F(PathTimesTest, OffByDefaultAMarkRecordsNothing) {
    EXPECT_FALSE(PathTimes::Enabled());
    PathTimes::Mark(Stage::Decided);
    PathTimes::Enable();
    EXPECT_EQ(nlohmann::json::parse(PathTimes::SummaryJson())["requests"], 0);
}

// Two requests as the host sees them: the SDK answers before its call returns, another
// action is queued meanwhile, and WebKit's word that the reply ran comes after the page has
// already sent its next message. Marks arrive out of time order from different threads.
TEST_F(PathTimesTest, StepsFollowEachRequestsPathWhateverTheMarksOrder) {
    PathTimes::Enable();
    for (double base : {0.0, 10.0}) {
        At(base + 0.0, Stage::Decided);
        At(base + 0.1, Stage::Accepted);
        At(base + 0.2, Stage::PlatformCalled);
        At(base + 0.25, Stage::Queued);  // other work, before the answer
        At(base + 0.9, Stage::PlatformReturned);
        At(base + 2.2, Stage::Queued);
        At(base + 2.0, Stage::PlatformAnswered);
        At(base + 2.5, Stage::Dispatched);
        At(base + 2.6, Stage::Replied);
        At(base + 2.7, Stage::Evaluated);
        At(base + 11.0, Stage::ScriptRan);  // after the next request's Decided
    }
    At(20.0, Stage::Decided);  // a third message the host did not answer

    const auto summary = nlohmann::json::parse(PathTimes::SummaryJson());
    EXPECT_EQ(summary["requests"], 3);
    const std::map<std::string, double> expected = {
        {"decided>accepted", 0.1},        {"accepted>platformCalled", 0.1}, {"platformCalled>platformAnswered", 1.8},
        {"platformAnswered>queued", 0.2}, {"queued>dispatched", 0.3},       {"dispatched>replied", 0.1},
        {"replied>evaluated", 0.1},       {"evaluated>nextDecided", 7.3},   {"platformCalled>platformReturned", 0.7},
        {"evaluated>scriptRan", 8.3},
    };
    const auto steps = Steps(summary);
    ASSERT_EQ(steps.size(), expected.size());
    for (const auto& [name, ms] : expected) {
        ASSERT_TRUE(steps.count(name)) << name;
        EXPECT_NEAR(steps.at(name), ms, 1e-6) << name;
    }
    // The path first, the page's turn next, the side steps last.
    EXPECT_EQ(summary["steps"][0]["from"], "decided");
    EXPECT_EQ(summary["steps"][7]["to"], "nextDecided");
    EXPECT_EQ(summary["steps"][8]["to"], "platformReturned");
    EXPECT_EQ(summary["steps"][0]["n"], 2);
    EXPECT_NEAR(summary["decidedToEvaluated"]["p50Ms"].get<double>(), 2.7, 1e-6);
    EXPECT_NEAR(summary["decidedToNextDecided"]["meanMs"].get<double>(), 10.0, 1e-6);
}

TEST_F(PathTimesTest, MarksBeyondTheCapacityAreDropped) {
    PathTimes::Enable(3);
    At(0, Stage::Decided);
    At(1, Stage::Accepted);
    At(2, Stage::Decided);
    At(3, Stage::Decided);
    EXPECT_EQ(nlohmann::json::parse(PathTimes::SummaryJson())["requests"], 2);
}

}  // namespace
