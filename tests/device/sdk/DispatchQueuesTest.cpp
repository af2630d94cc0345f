#include "engine/GameObject.h"
#include "engine/MainLoopWaker.h"
#include "testing/engine/TestDriver.h"
#include "sdk/MainThreadDispatcher.h"
#include "sdk/ResumeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Engine::LogLevel;
using Qavo::Sdk::Veyl::MainThreadDispatcher;
using Qavo::Sdk::Veyl::ResumeQueue;
using Strings = std::vector<std::string>;

class DispatchQueues : public ::testing::Test {
protected:
    Engine::TestDriver driver;
    Engine::Handle<Engine::GameObject> root = Engine::GameObject::Create("QavoVeylSDK");
    Engine::Handle<ResumeQueue> resume = root->AddComponent<ResumeQueue>();
    Engine::Handle<MainThreadDispatcher> dispatcher = root->AddComponent<MainThreadDispatcher>();
    Strings ran;

    std::function<void()> Note(std::string name) {
        return [this, name] { ran.push_back(name); };
    }
    std::function<void()> Fail(std::string name) {
        return [this, name] {
            ran.push_back(name);
            throw std::runtime_error(name + " failed");
        };
    }
};

TEST_F(DispatchQueues, ActionsFromAnotherThreadRunInOrderAtTheNextFrame) {
    std::thread([&] {
        dispatcher->Add(Note("a"));
        dispatcher->Add(Note("b"));
        dispatcher->Add(Note("c"));
    }).join();
    EXPECT_TRUE(ran.empty());
    driver.Step();
    EXPECT_EQ(ran, (Strings{"a", "b", "c"}));
    driver.Step();
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(DispatchQueues, AnActionAddedDuringTheDrainRunsInTheSameFrameAfterItself) {
    dispatcher->Add([&] {
        ran.push_back("first");
        dispatcher->Add([&] {
            ran.push_back("nested");
            dispatcher->Add(Note("nested twice"));
        });
    });
    dispatcher->Add(Note("second"));
    driver.Step();
    EXPECT_EQ(ran, (Strings{"first", "second", "nested", "nested twice"}));
}

TEST_F(DispatchQueues, AFailingActionEndsTheDrainAndTheRestRunNextFrame) {
    dispatcher->Add(Note("first"));
    dispatcher->Add(Fail("second"));
    dispatcher->Add(Note("third"));
    driver.Step();
    EXPECT_EQ(ran, (Strings{"first", "second"}));
    const auto errors = driver.LogTexts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("std::runtime_error: second failed")) << errors[0];

    // An action added meanwhile stays behind the ones left over.
    dispatcher->Add(Note("fourth"));
    driver.Step();
    EXPECT_EQ(ran, (Strings{"first", "second", "third", "fourth"}));
    driver.Step();
    EXPECT_EQ(ran.size(), 4u);
}

// Waking the host's main loop costs far more than an add: one wake per drain, however many
// actions arrive before or during it.
TEST_F(DispatchQueues, TheMainLoopIsWokenOnceUntilTheDrainHasRun) {
    std::atomic<int> wakes{0};
    Engine::MainLoopWaker::Set([&] { ++wakes; });
    struct Unset {
        ~Unset() { Engine::MainLoopWaker::Set(nullptr); }
    } unset;

    std::thread([&] {
        dispatcher->Add([&] {
            ran.push_back("a");
            // Added while the drain runs: it runs in this frame, and a wake is on its way.
            dispatcher->Add(Note("c"));
        });
        dispatcher->Add(Note("b"));
    }).join();
    EXPECT_EQ(wakes, 1);
    driver.Step();
    EXPECT_EQ(ran, (Strings{"a", "b", "c"}));
    EXPECT_EQ(wakes, 1);

    // The drain found the queue empty: the next add wakes again.
    dispatcher->Add(Note("d"));
    dispatcher->Add(Note("e"));
    EXPECT_EQ(wakes, 2);
    driver.Step();
    EXPECT_EQ(ran.size(), 5u);
}

// An add just after the drain's last empty take still finds the wake flag set, so it sends no
// wake: only the drain's look after clearing the flag can run its action.
TEST_F(DispatchQueues, AnActionAddedAsTheDrainEndsRunsInThatFrameWithoutAWake) {
    struct AddingAsTheDrainEnds : MainThreadDispatcher {
        std::function<void()> late;
        void OnQueueFoundEmpty() override {
            if (late) {
                std::thread([this, action = std::exchange(late, nullptr)]() mutable { Add(std::move(action)); }).join();
            }
        }
    };
    std::atomic<int> wakes{0};
    Engine::MainLoopWaker::Set([&] { ++wakes; });
    struct Unset {
        ~Unset() { Engine::MainLoopWaker::Set(nullptr); }
    } unset;
    auto adding = Engine::GameObject::Create("Adding")->AddComponent<AddingAsTheDrainEnds>();

    adding->late = Note("late");
    adding->Add(Note("first"));
    driver.Step();
    EXPECT_EQ(ran, (Strings{"first", "late"}));
    EXPECT_EQ(wakes, 1);

    // And the flag ends clear: the next add wakes the loop.
    adding->Add(Note("next"));
    EXPECT_EQ(wakes, 2);
}

// With frames on demand nobody else asks for the frame that runs what a failure left behind.
TEST_F(DispatchQueues, AFailureAsksForTheFrameThatRunsTheRest) {
    dispatcher->Add(Fail("first"));
    dispatcher->Add(Note("second"));
    driver.Step();
    EXPECT_TRUE(driver.GetRuntime().Demand().now);
    driver.Step();
    EXPECT_EQ(ran, (Strings{"first", "second"}));
    EXPECT_TRUE(driver.GetRuntime().Demand().Idle());
}

TEST_F(DispatchQueues, AnEmptyActionIsSkipped) {
    dispatcher->Add(nullptr);
    resume->Add(nullptr);
    dispatcher->Add(Note("a"));
    driver.Step();
    driver.PauseAndResume();
    EXPECT_EQ(ran, (Strings{"a"}));
    EXPECT_TRUE(driver.LogTexts(LogLevel::Error).empty());
}

TEST_F(DispatchQueues, ResumeQueueRunsOnResumeOnly) {
    resume->Add(Note("a"));
    resume->Add(Note("b"));
    driver.StepFrames(3);
    driver.Focus(false);
    driver.Focus(true);
    driver.Pause(true);
    EXPECT_TRUE(ran.empty());
    driver.Pause(false);
    EXPECT_EQ(ran, (Strings{"a", "b"}));

    // Added in the foreground after a resume: waits for the next pause and resume.
    resume->Add(Note("c"));
    driver.Pause(false);  // a second resume without a pause still drains; nothing else does
    EXPECT_EQ(ran, (Strings{"a", "b", "c"}));
    resume->Add(Note("d"));
    driver.StepFrames(5);
    EXPECT_EQ(ran.size(), 3u);
    driver.PauseAndResume();
    EXPECT_EQ(ran, (Strings{"a", "b", "c", "d"}));
}

TEST_F(DispatchQueues, ResumeQueueFailureLeavesTheRestForTheNextResume) {
    resume->Add(Note("a"));
    resume->Add(Fail("b"));
    resume->Add([&] {
        ran.push_back("c");
        resume->Add(Note("added while draining"));
    });
    driver.PauseAndResume();
    EXPECT_EQ(ran, (Strings{"a", "b"}));
    EXPECT_EQ(driver.LogTexts(LogLevel::Error).size(), 1u);
    driver.PauseAndResume();
    EXPECT_EQ(ran, (Strings{"a", "b", "c", "added while draining"}));
}

TEST_F(DispatchQueues, QueuedActionsAreDroppedWhenTheRootGoes) {
    auto counter = std::make_shared<int>(0);
    dispatcher->Add([counter] { ++*counter; });
    Engine::GameObject::Destroy(root);
    driver.Step();  // the root is destroyed at the end of this frame, after its update
    EXPECT_EQ(*counter, 1);
    // A platform thread may still hold the dispatcher: adding is harmless, nothing runs.
    dispatcher->Add([counter] { ++*counter; });
    driver.StepFrames(2);
    EXPECT_EQ(*counter, 1);
}

}  // namespace
