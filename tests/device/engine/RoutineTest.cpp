/*
 * Coroutine routines are started here on a Host component, or in the last test on the runtime
 * itself, and a TestDriver is then stepped by hand so that the test decides when a frame passes
 * and how far the clock moves. The coroutines report through references to the test's own locals,
 * so those locals must live at least as long as the routine can still run or be torn down. Between
 * steps the tests check when a routine resumes, where its result or exception ends up, and whether
 * its frame is destroyed when its host or the runtime goes away.
 */
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "testing/engine/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Engine::GameObject;
using Engine::Handle;
using Engine::LogLevel;
using Engine::Task;
using Engine::TestDriver;

class Host : public Engine::Behaviour {};

class Routines : public ::testing::Test {
protected:
    Routines() : object(GameObject::Create("Host")), host(object->AddComponent<Host>()) {}
    // Members are initialised in declaration order, so the driver must stay first: it exists
    // before GameObject::Create runs and outlives both handles.
    TestDriver driver;
    Handle<GameObject> object;
    Handle<Host> host;
};

// The coroutine frame keeps the reference, not a copy of the count, so the caller's variable must
// outlive the routine.
Task<void> CountFrames(int& count, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await Engine::NextFrame{};
        ++count;
    }
}

TEST_F(Routines, RunToTheirFirstSuspensionAtOnceAndResumeEachFrame) {
    int count = 0;
    host->StartRoutine(CountFrames(count, 3));
    EXPECT_EQ(count, 0);
    driver.Step();
    EXPECT_EQ(count, 1);
    // Five more frames but only two loop passes are left, so the count goes from 1 to 3 and stays
    // there.
    driver.StepFrames(5);
    EXPECT_EQ(count, 3);
}

Task<void> WaitThenMark(double seconds, std::vector<float>& marks) {
    co_await Engine::WaitForSeconds(seconds);
    marks.push_back(Engine::Time::Seconds());
}

TEST_F(Routines, DelaysFollowTheFrameClockNotTheFrameCount) {
    std::vector<float> marks;
    host->StartRoutine(WaitThenMark(0.1, marks));
    driver.StepFrames(6, 1.0f / 60.0f);  // 0.1 s minus a hair of float rounding
    driver.Step(1.0f / 60.0f);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_GE(marks[0], 0.1f);
    // The seventh step ends near 0.117 s, so waking on either the sixth or the seventh frame stays
    // under this bound of about 0.133 s.
    EXPECT_LT(marks[0], 0.1f + 2.0f / 60.0f);

    marks.clear();
    // The lambda captures nothing and takes its data as a parameter: the closure is a temporary
    // that dies with this statement, while parameters are kept in the coroutine frame. A capture
    // would dangle after the first suspension.
    host->StartRoutine([](std::vector<float>& out) -> Task<void> {
        co_await Engine::Delay(std::chrono::milliseconds(2000));
        out.push_back(Engine::Time::Seconds());
    }(marks));
    driver.AdvanceSeconds(1.9, 0.1f);
    EXPECT_TRUE(marks.empty());
    // The two advances add up to 2.1 s, which crosses the 2 s delay.
    driver.AdvanceSeconds(0.2, 0.1f);
    EXPECT_EQ(marks.size(), 1u);
}

Task<int> Answer(int value) {
    co_await Engine::NextFrame{};
    co_return value;
}

Task<int> Fails() {
    co_await Engine::NextFrame{};
    throw std::runtime_error("no answer");
}

TEST_F(Routines, AwaitedTasksCarryValuesAndFailuresToEveryWaiter) {
    Task<int> shared = host->StartTask(Answer(42));
    std::vector<int> seen;
    // The task is taken by value, so each waiter's frame holds its own Task object for the shared
    // result.
    auto waiter = [](Task<int> task, std::vector<int>& out) -> Task<void> { out.push_back(co_await task); };
    host->StartRoutine(waiter(shared, seen));
    host->StartRoutine(waiter(shared, seen));
    // One frame is enough for Answer to finish and for both waiters to receive 42.
    driver.Step();
    EXPECT_EQ(seen, (std::vector<int>{42, 42}));
    EXPECT_EQ(shared.Result(), 42);

    std::string caught;
    host->StartRoutine([](std::string& out) -> Task<void> {
        try {
            // The exception is thrown after a suspension and still surfaces at this co_await,
            // inside the try block.
            co_await Fails();
        } catch (const std::exception& e) {
            out = e.what();
        }
    }(caught));
    driver.StepFrames(2);
    EXPECT_EQ(caught, "no answer");
    EXPECT_TRUE(driver.LogTexts(LogLevel::Error).empty()) << "an awaited failure is the awaiter's to handle";
}

TEST_F(Routines, AFireAndForgetFailureIsLogged) {
    // Nobody awaits this task, so its exception has no other place to go than the error log, as
    // type name and message.
    host->StartRoutine([]() -> Task<void> {
        co_await Engine::NextFrame{};
        throw std::runtime_error("routine failed");
    }());
    driver.Step();
    EXPECT_EQ(driver.LogTexts(LogLevel::Error), (std::vector<std::string>{"std::runtime_error: routine failed"}));
}

// Makes the destruction of a coroutine frame visible: the flag turns true when the frame's locals
// are destroyed.
struct Guard {
    bool* released;
    ~Guard() { *released = true; }
};

Task<void> HoldGuard(int& resumed, bool& released) {
    Guard guard{&released};
    // The loop never exits, so the guard can be released only by destroying the suspended frame.
    for (;;) {
        co_await Engine::NextFrame{};
        ++resumed;
    }
}

TEST_F(Routines, StopWhenTheHostIsDestroyedAndReleaseTheirFrames) {
    int resumed = 0;
    bool released = false;
    host->StartRoutine(HoldGuard(resumed, released));
    driver.Step();
    EXPECT_EQ(resumed, 1);
    GameObject::Destroy(object);
    driver.Step();  // the last update frame
    // Read after the step, so the test holds whether or not the routine ran once more in that last
    // frame.
    const int atDestroy = resumed;
    driver.StepFrames(3);
    EXPECT_EQ(resumed, atDestroy);
    EXPECT_TRUE(released);
}

TEST_F(Routines, StopWhenTheHostIsDeactivatedIncludingNestedOnes) {
    int resumed = 0;
    bool released = false;
    // The guard lives in the inner coroutine's frame, so the flag shows that the teardown reaches
    // the awaited task and not just the outer one.
    host->StartRoutine([](int& r, bool& rel) -> Task<void> { co_await HoldGuard(r, rel); }(resumed, released));
    driver.Step();
    object->SetActive(false);
    driver.StepFrames(3);
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(released);
}

TEST_F(Routines, CallbackResultsResumeTheWaiterOrAreDroppedOnceItIsGone) {
    std::function<void(std::string)> deliver;
    std::string got;
    host->StartRoutine([](std::function<void(std::string)>& slot, std::string& out) -> Task<void> {
        out =
            co_await Engine::WaitForCallback<std::string>([&](std::function<void(std::string)> done) { slot = done; });
    }(deliver, got));
    // No frame has been stepped yet: the routine ran up to its wait inside StartRoutine and stored
    // the callback on the way.
    ASSERT_TRUE(deliver);
    driver.Step();
    EXPECT_EQ(got, "");
    deliver("object");
    // There is no step since the call, so delivering the answer resumes the waiter directly
    // instead of on the next frame.
    EXPECT_EQ(got, "object");
    deliver("again");
    EXPECT_EQ(got, "object") << "only the first answer counts";

    // Answered before the routine even suspends.
    std::string immediate;
    host->StartRoutine([](std::string& out) -> Task<void> {
        out = co_await Engine::WaitForCallback<std::string>([](auto done) { done("now"); });
    }(immediate));
    EXPECT_EQ(immediate, "now");

    // The waiter is gone: the late answer is dropped.
    std::function<void(std::string)> late;
    std::string never;
    host->StartRoutine([](std::function<void(std::string)>& slot, std::string& out) -> Task<void> {
        out = co_await Engine::WaitForCallback<std::string>([&](auto done) { slot = done; });
    }(late, never));
    GameObject::Destroy(object);
    driver.Step();
    late("too late");
    EXPECT_EQ(never, "");
}

TEST_F(Routines, ARoutineThatDeactivatesItsOwnHostEndsSafely) {
    int after = 0;
    host->StartRoutine([](Handle<GameObject> self, int& a) -> Task<void> {
        co_await Engine::NextFrame{};
        // The routine is still executing when its host stops, so it runs on to the next co_await
        // and is not resumed from there.
        self->SetActive(false);
        co_await Engine::NextFrame{};
        ++a;
    }(object, after));
    driver.StepFrames(3);
    EXPECT_EQ(after, 0);
}

TEST(RuntimeRoutines, RunWithoutAHostUntilTheRuntimeEnds) {
    bool released = false;
    int resumed = 0;
    {
        TestDriver driver;
        driver.GetRuntime().StartRoutine(HoldGuard(resumed, released));
        driver.StepFrames(2);
        EXPECT_EQ(resumed, 2);
        EXPECT_FALSE(released);
    }
    EXPECT_TRUE(released);
}

}  // namespace
