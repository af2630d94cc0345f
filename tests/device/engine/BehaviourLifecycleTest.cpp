/*
 * Pins down when the engine calls a behaviour's hooks and when handles to destroyed objects start
 * to read as absent. Recorder writes each hook call as "name.hook" into the running fixture's
 * events list through g_events, and the tests compare that list exactly, order included.
 * TestDriver supplies the runtime and moves it on by one frame per Step. Hooks such as Awake,
 * focus and resize arrive without a Step, while Start, Update and destruction need one.
 */
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Engine::GameObject;
using Engine::Handle;
using Engine::LogLevel;
using Engine::TestDriver;

// Points at the current fixture's list, or is null outside a fixture, in which case Note drops the
// entry.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Engine::Behaviour {
public:
    explicit Recorder(std::string name = "r") : m_name(std::move(name)) {}
    bool throwInUpdate = false;

protected:
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        // Thrown after the note, so a failing update still shows up in events.
        if (throwInUpdate) {
            throw std::runtime_error("update failed");
        }
    }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnScreenSizeChanged(int width, int height) override {
        Note("Screen(" + std::to_string(width) + "x" + std::to_string(height) + ")");
    }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& what) {
        if (g_events) {
            g_events->push_back(m_name + "." + what);
        }
    }
    std::string m_name;
};

class BehaviourLifecycle : public ::testing::Test {
protected:
    BehaviourLifecycle() { g_events = &events; }
    // Runs before the members are destroyed, so OnDestroy calls made while driver goes away find a
    // null pointer and are not recorded.
    ~BehaviourLifecycle() override { g_events = nullptr; }
    std::vector<std::string> events;
    TestDriver driver;  // after `events`: teardown destruction calls still have somewhere to go
};

TEST_F(BehaviourLifecycle, WakesOnAttachStartsBeforeFirstUpdateAndUpdatesEachFrame) {
    auto object = GameObject::Create("A");
    object->AddComponent<Recorder>("a");
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake"}));
    driver.Step();
    driver.Step();
    // The first Step runs Start and Update in the same frame; the second adds only an Update.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(BehaviourLifecycle, FocusAndPauseReachActiveBehavioursOnly) {
    auto active = GameObject::Create("A");
    active->AddComponent<Recorder>("a");
    auto inactive = GameObject::Create("B");
    inactive->AddComponent<Recorder>("b");
    // Deactivated after attaching, so "b" has already had its Awake; clearing events removes that
    // before the calls under test.
    inactive->SetActive(false);
    events.clear();
    driver.Focus(false);
    driver.Pause(true);
    driver.Pause(false);
    driver.Focus(true);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Focus(false)", "a.Pause(true)", "a.Pause(false)", "a.Focus(true)"}));
}

TEST_F(BehaviourLifecycle, AScreenSizeChangeReachesActiveBehavioursOnlyWhenTheSizeDiffers) {
    // Sets the size the later resizes are compared with, before there is a behaviour to notify.
    driver.SetScreenSize(1280, 720);
    auto active = GameObject::Create("A");
    active->AddComponent<Recorder>("a");
    auto inactive = GameObject::Create("B");
    inactive->AddComponent<Recorder>("b");
    inactive->SetActive(false);
    events.clear();
    driver.ResizeScreen(720, 1280);
    // The same size again must be silent; the next call changes only the height, which is enough
    // to notify.
    driver.ResizeScreen(720, 1280);
    driver.ResizeScreen(720, 1000);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Screen(720x1280)", "a.Screen(720x1000)"}));
    EXPECT_EQ(Engine::Screen::Width(), 720);
    EXPECT_EQ(Engine::Screen::Height(), 1000);
}

TEST_F(BehaviourLifecycle, DestructionIsDeferredToTheEndOfTheFrameAndHandlesReadAbsent) {
    auto object = GameObject::Create("A");
    Handle<Recorder> recorder = object->AddComponent<Recorder>("a");
    driver.Step();
    events.clear();

    GameObject::Destroy(object);
    EXPECT_TRUE(object) << "still alive until the end of the frame";
    // The object still gets its Update in its last frame, and OnDestroy follows it.
    driver.Step();
    EXPECT_FALSE(object);
    EXPECT_FALSE(recorder);
    // Calling through the expired handle is allowed and gives an absent object, so callers need
    // not test the handle first here.
    EXPECT_FALSE(recorder->GetGameObject());
    EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "a.OnDestroy"}));
    EXPECT_FALSE(GameObject::Find("A"));
}

TEST_F(BehaviourLifecycle, DestroyingAComponentLeavesItsObject) {
    auto object = GameObject::Create("A");
    Handle<Recorder> recorder = object->AddComponent<Recorder>("a");
    // Removes the component alone, also with effect only after the next Step.
    Engine::Component::Destroy(recorder);
    driver.Step();
    EXPECT_FALSE(recorder);
    EXPECT_TRUE(object);
    EXPECT_FALSE(object->GetComponent<Recorder>());
}

TEST_F(BehaviourLifecycle, LoadingASceneKeepsOnlyObjectsMarkedToSurvive) {
    auto kept = GameObject::Create("Kept");
    // The mark is set before the scene load, which is what separates the two objects.
    GameObject::DontDestroyOnLoad(kept);
    auto dropped = GameObject::Create("Dropped");
    driver.GetRuntime().LoadScene();
    driver.Step();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
}

TEST_F(BehaviourLifecycle, AFailingBehaviourIsLoggedAndTheFrameGoesOn) {
    auto first = GameObject::Create("A");
    first->AddComponent<Recorder>("a")->throwInUpdate = true;
    auto second = GameObject::Create("B");
    second->AddComponent<Recorder>("b");
    driver.Step();
    // Start runs for both objects before either gets its Update, and the exception from "a" does
    // not cost "b" its own.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "b.Awake", "a.Start", "b.Start", "a.Update", "b.Update"}));
    const auto errors = driver.LogTexts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The logged text is the exception's type name followed by its message.
    EXPECT_EQ(errors[0], "std::runtime_error: update failed");
}

TEST(RuntimeLifetime, EndingTheRuntimeDestroysEverythingSoStaticHandlesReadAbsent) {
    // Static so that it outlives both runtimes, as a singleton's handle would. Even an object
    // marked to survive scene loads must end with its runtime.
    static Handle<GameObject> singleton;
    {
        TestDriver driver;
        singleton = GameObject::Create("Singleton");
        GameObject::DontDestroyOnLoad(singleton);
        EXPECT_TRUE(singleton);
    }
    EXPECT_FALSE(singleton);
    TestDriver next;
    EXPECT_FALSE(singleton) << "a new runtime does not revive an object of the previous one";
    singleton.Reset();
}

}  // namespace
