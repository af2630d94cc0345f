#pragma once

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/SystemLanguage.h"
#include "engine/Task.h"

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class Behaviour;
class Component;
class GameObject;
class RoutineScheduler;

// What the engine reports about the device and the build.
struct PlatformInfo {
    int screenWidth = 1280;
    int screenHeight = 720;
    SystemLanguage systemLanguage = SystemLanguage::English;
    bool isEditor = false;
    bool isDevelopmentBuild = false;
    std::string applicationIdentifier = "games.qavo.host";
    std::string applicationVersion = "1.0.0";
};

// A socket that an engine facility waits on between frames.
struct WatchedSocket {
    int fd = -1;
    bool read = false;
    bool write = false;
    bool operator==(const WatchedSocket&) const = default;
};

// What waits for a frame, so that a host runs frames only when there is work. With nothing
// here the host sleeps until an event of its own, a wake (MainLoopWaker) or a socket.
struct FrameDemand {
    // Work that wants a frame at once: a frame asked for, a behaviour to start, an object to
    // destroy, a change of activity, a timer of a facility that is already due.
    bool now = false;
    // Routines waiting for the next frame, or behaviours that asked for frames: the next frame
    // at the host's frame pace.
    bool nextFrame = false;
    // The frame clock's time at which the earliest timed routine is due.
    std::optional<double> dueTime;
    // Real time at which a facility needs a frame (a web request's timer).
    std::optional<std::chrono::steady_clock::time_point> wakeAt;
    // A frame runs when one of these becomes ready.
    std::vector<WatchedSocket> sockets;

    bool Idle() const { return !now && !nextFrame && !dueTime && !wakeAt && sockets.empty(); }
};

// The engine: one scene, its frame loop and clock, focus and pause events, routines, resources
// and platform facilities. Exactly one runtime is current per process at a time; its thread is
// the main thread. Destroying the runtime destroys every object, so stale handles (static
// singletons included) read as absent afterwards.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();
    bool IsMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    // One frame: the clock advances by `deltaSeconds`, the frame hooks run (web requests),
    // behaviours start and update, routines resume, then deferred destruction happens.
    void Step(float deltaSeconds);
    // Between frames: the frame clock moves on by `seconds` without a frame, so that events
    // handled before the next frame (a key, a page message) see the time they happen at. The
    // next frame's delta still counts from the previous frame; the clock does not move twice.
    void AdvanceClock(double seconds);
    // Application events, delivered to every active behaviour.
    void SendFocus(bool hasFocus);
    void SendPause(bool paused);
    // The screen's new size in pixels: stored, and told to every active behaviour when it
    // differs from the old one.
    void SetScreenSize(int width, int height);
    // Destroys every object not marked to survive scene loads, at the end of the frame.
    void LoadScene();

    float Time() const { return static_cast<float>(m_time); }
    double PreciseTime() const { return m_time; }
    float DeltaTime() const { return m_deltaTime; }
    std::uint64_t FrameCount() const { return m_frameCount; }
    bool Focused() const { return m_focused; }
    bool Paused() const { return m_paused; }

    PlatformInfo& Platform() { return m_platform; }
    ResourceStore& Resources() { return m_resources; }

    // Opening a URL with the system's default handler is the host's job.
    void SetOpenUrlHandler(std::function<void(const std::string&)> handler) { m_openUrl = std::move(handler); }
    void OpenURL(const std::string& url);

    // Work that runs at the start of every frame, before the behaviours (engine facilities
    // such as web requests). `demand`, when given, adds what the facility waits for between
    // frames. Returns an id for removal.
    int AddFrameHook(std::function<void()> hook, std::function<void(FrameDemand&)> demand = nullptr);
    void RemoveFrameHook(int id);

    // Asks for a frame at once (main thread). Other threads use MainLoopWaker::Wake.
    void RequestFrame() { m_frameRequested = true; }
    // Everything that waits for a frame now; a host running frames on demand asks after each
    // frame and event. Main thread.
    FrameDemand Demand() const;

    // Routines started without a host behaviour run in the runtime's own scope.
    void StartRoutine(Task<void> routine);

    RoutineScheduler& Scheduler() { return *m_scheduler; }

    // Engine facilities that live as long as the runtime (web requests, for one), created on
    // first use. They go after every object when the runtime ends.
    template <class T>
    T& Service() {
        auto& slot = m_services[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_shared<T>(*this);
        }
        return *std::static_pointer_cast<T>(slot);
    }
    std::vector<Handle<GameObject>> Objects() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;

    void Register(std::shared_ptr<GameObject> object);
    void Register(const std::shared_ptr<Behaviour>& behaviour);
    void QueueDestroy(std::shared_ptr<GameObject> object);
    void QueueDestroy(std::shared_ptr<Component> component);
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void Retire(std::shared_ptr<detail::TaskStateBase> routine);
    template <class F>
    void ForEachActiveBehaviour(F&& f);
    void StartNewBehaviours();
    void SetFramesRequested(const std::shared_ptr<Behaviour>& behaviour, bool requested);

    std::thread::id m_mainThread;
    double m_time = 0.0;
    double m_clockAhead = 0.0;  // how far AdvanceClock moved the clock since the last frame
    float m_deltaTime = 0.0f;
    std::uint64_t m_frameCount = 0;
    bool m_focused = true;
    bool m_paused = false;
    PlatformInfo m_platform;
    ResourceStore m_resources;
    std::function<void(const std::string&)> m_openUrl;

    std::vector<std::shared_ptr<GameObject>> m_objects;
    std::vector<std::weak_ptr<Behaviour>> m_behaviours;
    std::vector<std::weak_ptr<Behaviour>> m_notStarted;  // a subset of m_behaviours
    std::vector<std::shared_ptr<GameObject>> m_destroyObjects;
    std::vector<std::shared_ptr<Component>> m_destroyComponents;
    std::vector<std::shared_ptr<detail::TaskStateBase>> m_retired;
    struct FrameHook {
        int id;
        std::function<void()> run;
        std::function<void(FrameDemand&)> demand;
    };
    std::vector<FrameHook> m_frameHooks;
    bool m_frameRequested = false;
    std::vector<std::weak_ptr<Behaviour>> m_frameRequesters;
    int m_nextHookId = 1;
    std::shared_ptr<RoutineScope> m_scope;
    std::vector<std::shared_ptr<detail::TaskStateBase>> m_routines;
    std::unique_ptr<RoutineScheduler> m_scheduler;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_services;
};

// Static views of the current runtime, as game code reads them.
class Time {
public:
    static float Seconds();  // the frame clock: seconds since start
    static float DeltaTime();
    static std::uint64_t FrameCount();
};

class Screen {
public:
    static int Width();
    static int Height();
};

class Application {
public:
    static Engine::SystemLanguage SystemLanguage();
    static bool IsEditor();
    static bool IsDevelopmentBuild();
    static std::string Identifier();
    static std::string Version();
    static void OpenURL(const std::string& url);
};

// Debug builds check that engine objects are used on the main thread.
void AssertMainThread();

}  // namespace Engine
