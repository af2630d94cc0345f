#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/RealTimeDriver.h"
#include "engine/Task.h"
#include "testing/engine/TestDriver.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Engine::FrameDemand;
using Engine::GameObject;
using Engine::Handle;
using Engine::Task;
using Engine::TestDriver;
using namespace std::chrono_literals;

class Host : public Engine::Behaviour {
public:
    using Behaviour::RequestFrames;
};

Task<void> WaitFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await Engine::NextFrame{};
    }
}

Task<void> WaitSeconds(double seconds) {
    co_await Engine::WaitForSeconds(seconds);
}

class FrameDemands : public ::testing::Test {
protected:
    FrameDemands() {
        host = GameObject::Create("Host")->AddComponent<Host>();
        driver.Step();  // the host has started: nothing waits any more
    }
    FrameDemand Demand() { return driver.GetRuntime().Demand(); }

    TestDriver driver;
    Handle<Host> host;
};

TEST_F(FrameDemands, NothingWaitsOnceTheSceneHasSettled) {
    EXPECT_TRUE(Demand().Idle());
    driver.StepFrames(3);
    EXPECT_TRUE(Demand().Idle());
}

// What asks for a frame at once, and that one frame is enough for it.
TEST_F(FrameDemands, WorkThatWantsAFrameAtOnce) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"asked for", [&] { driver.GetRuntime().RequestFrame(); }},
        {"a behaviour to start", [&] { GameObject::Create("New")->AddComponent<Host>(); }},
        {"an object to destroy", [&] { GameObject::Destroy(GameObject::Create("Gone")); }},
        {"a change of activity", [&] { host->GetGameObject()->SetActive(false); }},
    };
    for (const auto& [what, cause] : cases) {
        cause();
        const FrameDemand demand = Demand();
        EXPECT_TRUE(demand.now) << what;
        EXPECT_FALSE(demand.nextFrame) << what;
        driver.Step();
        EXPECT_TRUE(Demand().Idle()) << what;
        host->GetGameObject()->SetActive(true);
        driver.Step();
    }
}

TEST_F(FrameDemands, RoutinesWaitingForFramesWantFramesUntilTheyAreDone) {
    host->StartRoutine(WaitFrames(2));
    EXPECT_TRUE(Demand().nextFrame);
    EXPECT_FALSE(Demand().now);
    driver.Step();
    EXPECT_TRUE(Demand().nextFrame);
    driver.Step();
    EXPECT_TRUE(Demand().Idle());
}

TEST_F(FrameDemands, ATimedRoutineIsDueOnTheFrameClock) {
    host->StartRoutine(WaitSeconds(2.0));
    const double start = driver.GetRuntime().PreciseTime();
    ASSERT_TRUE(Demand().dueTime);
    EXPECT_DOUBLE_EQ(*Demand().dueTime, start + 2.0);
    EXPECT_FALSE(Demand().now || Demand().nextFrame);
    driver.Step(1.0f);
    EXPECT_DOUBLE_EQ(*Demand().dueTime, start + 2.0);
    driver.Step(1.0f);
    EXPECT_TRUE(Demand().Idle());
}

TEST_F(FrameDemands, ABehaviourThatAskedForFramesGetsThemWhileActive) {
    host->RequestFrames(true);
    EXPECT_TRUE(Demand().nextFrame);
    driver.StepFrames(3);
    EXPECT_TRUE(Demand().nextFrame);
    host->GetGameObject()->SetActive(false);
    driver.Step();
    EXPECT_FALSE(Demand().nextFrame);
    host->GetGameObject()->SetActive(true);
    driver.Step();
    EXPECT_TRUE(Demand().nextFrame);
    host->RequestFrames(false);
    EXPECT_TRUE(Demand().Idle());

    host->RequestFrames(true);
    GameObject::Destroy(host->GetGameObject());
    driver.Step();
    EXPECT_TRUE(Demand().Idle());
}

// The real-time driver with a clock the test moves.
class RealTimeFrames : public FrameDemands {
protected:
    using Clock = Engine::RealTimeDriver::Clock;
    Clock::time_point now{};
    Engine::RealTimeDriver realTime{driver.GetRuntime(), 0.25f, [this] { return now; }};
};

TEST_F(RealTimeFrames, NextFrameFollowsTheDemand) {
    EXPECT_FALSE(realTime.NextFrameAt());  // idle: only an event, a wake or a socket brings work

    driver.GetRuntime().RequestFrame();
    EXPECT_EQ(realTime.NextFrameAt(), now);
    realTime.Tick();

    host->StartRoutine(WaitFrames(1));
    EXPECT_EQ(realTime.NextFrameAt(), now + realTime.FrameInterval());
    realTime.SetFrameInterval(250ms);
    EXPECT_EQ(realTime.NextFrameAt(), now + 250ms);
    now += 250ms;
    realTime.Tick();

    host->StartRoutine(WaitSeconds(3.0));
    EXPECT_EQ(realTime.NextFrameAt(), now + 3s);
    host->StartRoutine(WaitSeconds(0.0));  // at least the next frame, at the frame pace
    EXPECT_EQ(realTime.NextFrameAt(), now + 250ms);
}

TEST_F(RealTimeFrames, IdleTimeCountsInFullAndALateFrameIsCapped) {
    const double start = driver.GetRuntime().PreciseTime();
    now += 10s;  // nothing waited: the whole wait is real time passing
    realTime.Tick();
    EXPECT_NEAR(driver.GetRuntime().PreciseTime(), start + 10.0, 1e-4);

    host->StartRoutine(WaitSeconds(5.0));
    ASSERT_EQ(realTime.NextFrameAt(), now + 5s);
    now += 5s;
    realTime.Tick();
    EXPECT_NEAR(driver.GetRuntime().PreciseTime(), start + 15.0, 1e-4);
    EXPECT_TRUE(driver.GetRuntime().Demand().Idle());

    // A frame due at once that comes 3 s late (a stalled host) moves the clock by the cap.
    driver.GetRuntime().RequestFrame();
    ASSERT_EQ(realTime.NextFrameAt(), now);
    now += 3s;
    realTime.Tick();
    EXPECT_NEAR(driver.GetRuntime().PreciseTime(), start + 15.25, 1e-4);
}

// An event handled between frames (a key, a page message) sees the time it happens at: a
// routine it starts is due from then, not from the last frame, and the clock moves once.
TEST_F(RealTimeFrames, EventsBetweenFramesSeeTheCurrentTime) {
    auto& runtime = driver.GetRuntime();
    const double start = runtime.PreciseTime();
    const auto frames = runtime.FrameCount();
    now += 60s;
    realTime.CatchUp();
    EXPECT_NEAR(runtime.PreciseTime(), start + 60.0, 1e-4);
    EXPECT_EQ(runtime.FrameCount(), frames);

    host->StartRoutine(WaitSeconds(30.0));
    EXPECT_EQ(realTime.NextFrameAt(), now + 30s);
    now += 1s;
    realTime.Tick();
    EXPECT_NEAR(runtime.DeltaTime(), 61.0, 1e-3);  // since the previous frame
    EXPECT_NEAR(runtime.PreciseTime(), start + 61.0, 1e-3);
    ASSERT_TRUE(runtime.Demand().dueTime);  // 29 s to go
    EXPECT_NEAR(*runtime.Demand().dueTime - runtime.PreciseTime(), 29.0, 1e-3);
}

}  // namespace
