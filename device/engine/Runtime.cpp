/*
 * Runs one process-wide scene: a host calls Step for a frame, and objects queued for destruction
 * during it stay alive until the queue is drained at its end. Objects are held by shared pointers
 * and behaviours by weak ones, so expired behaviours are pruned as their lists are walked. Passes
 * that call into behaviours work on a list of their own, because a callback may add or destroy
 * entries. Between frames Demand reports what still waits, and the static views at the end forward
 * to the current runtime.
 */
#include "engine/Runtime.h"

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace Engine {
namespace {

std::atomic<Runtime*> g_current{nullptr};

}  // namespace

Runtime::Runtime()
    : m_mainThread(std::this_thread::get_id()),
      m_scope(std::make_shared<RoutineScope>()),
      m_scheduler(std::make_unique<RoutineScheduler>()) {
    Runtime* expected = nullptr;
    // The claim is atomic, so of two runtimes constructed at once one throws. A constructor that
    // throws never gets its destructor run, so the loser cannot clear the winner's slot.
    if (!g_current.compare_exchange_strong(expected, this)) {
        throw InvalidOperationException("Only one engine runtime can run at a time.");
    }
}

Runtime::~Runtime() {
    // Every object goes, as when the app ends: behaviours get their destruction call, and any
    // handle still held elsewhere reads as absent from now on.
    m_scope->Cancel();
    // Destruction calls may register new objects, which land in the emptied list; the loop repeats
    // until a pass leaves none.
    while (!m_objects.empty()) {
        std::vector<std::shared_ptr<GameObject>> objects = std::move(m_objects);
        m_objects.clear();
        for (auto& object : objects) {
            DestroyNow(*object);
        }
    }
    m_destroyObjects.clear();
    m_destroyComponents.clear();
    m_routines.clear();
    m_scheduler->Clear();
    m_retired.clear();
    m_behaviours.clear();
    m_notStarted.clear();
    m_frameHooks.clear();
    m_frameRequesters.clear();
    m_services.clear();
    // Released last, so that destruction calls and services torn down above can still reach
    // Runtime::Current().
    g_current.store(nullptr);
}

Runtime& Runtime::Current() {
    Runtime* runtime = g_current.load();
    if (!runtime) {
        throw InvalidOperationException("No engine runtime is running.");
    }
    return *runtime;
}

Runtime* Runtime::TryCurrent() {
    return g_current.load();
}

void AssertMainThread() {
#ifndef NDEBUG
    // With no runtime current the check passes.
    Runtime* runtime = Runtime::TryCurrent();
    assert((!runtime || runtime->IsMainThread()) && "engine objects are used on the main thread only");
#endif
}

template <class F>
void Runtime::ForEachActiveBehaviour(F&& f) {
    // A snapshot: behaviours added during the pass wait for the next one.
    std::vector<std::shared_ptr<Behaviour>> behaviours;
    behaviours.reserve(m_behaviours.size());
    std::erase_if(m_behaviours, [&](const std::weak_ptr<Behaviour>& weak) {
        auto behaviour = weak.lock();
        if (!behaviour || behaviour->IsDestroyed()) {
            return true;
        }
        // The strong pointers keep each behaviour in memory until the pass ends, even if a
        // callback destroys it.
        behaviours.push_back(std::move(behaviour));
        return false;
    });
    for (const auto& behaviour : behaviours) {
        // Tested just before each call, since an earlier callback in the same pass may have
        // disabled this one.
        if (behaviour->IsActiveAndEnabled()) {
            RunGuarded([&] { f(*behaviour); });
        }
    }
}

void Runtime::Step(float deltaSeconds) {
    AssertMainThread();
    m_deltaTime = deltaSeconds;
    // Only the part not yet covered by AdvanceClock is added: 0.010 ahead and a delta of 0.016 add
    // 0.006. If the clock is ahead by more than the delta, 0 is added and it does not run
    // backwards.
    m_time += std::max(0.0, static_cast<double>(deltaSeconds) - m_clockAhead);
    m_clockAhead = 0.0;
    ++m_frameCount;
    // Cleared before any work runs, so a RequestFrame made during this frame survives it and asks
    // for another.
    m_frameRequested = false;

    // A copy, as a hook may add or remove hooks while they run; such changes count from the next
    // frame.
    auto hooks = m_frameHooks;
    for (auto& hook : hooks) {
        RunGuarded(hook.run);
    }

    StartNewBehaviours();
    ForEachActiveBehaviour([](Behaviour& behaviour) {
        // A behaviour registered by a Start in this same frame is already in the list but not
        // started, so its Update has to wait.
        if (behaviour.m_started) {
            behaviour.Update();
        }
    });

    m_scheduler->RunDue(m_time);

    ProcessDestroyQueue();
    m_retired.clear();
}

void Runtime::AdvanceClock(double seconds) {
    AssertMainThread();
    // Zero and negative amounts are ignored. Several calls add up in m_clockAhead until the next
    // Step takes them off its delta.
    if (seconds > 0.0) {
        m_time += seconds;
        m_clockAhead += seconds;
    }
}

void Runtime::StartNewBehaviours() {
    // Only behaviours that have not started yet are visited; an inactive one waits for a later
    // frame, and one added by a Start waits for the next frame, as all additions do.
    std::vector<std::weak_ptr<Behaviour>> pending = std::move(m_notStarted);
    // From here on the member collects the inactive leftovers and whatever a Start registers.
    m_notStarted.clear();
    for (auto& weak : pending) {
        auto behaviour = weak.lock();
        if (!behaviour || behaviour->IsDestroyed() || behaviour->m_started) {
            continue;
        }
        if (!behaviour->IsActiveAndEnabled()) {
            m_notStarted.push_back(std::move(weak));
            continue;
        }
        // Set before the call, so a Start that throws is not tried again in a later frame.
        behaviour->m_started = true;
        RunGuarded([&] { behaviour->Start(); });
    }
}

void Runtime::SendFocus(bool hasFocus) {
    AssertMainThread();
    // Stored before delivery, so a callback that reads Focused() sees the new value. Delivery
    // happens on each call, even when nothing changed.
    m_focused = hasFocus;
    ForEachActiveBehaviour([hasFocus](Behaviour& behaviour) { behaviour.OnApplicationFocus(hasFocus); });
}

void Runtime::SendPause(bool paused) {
    AssertMainThread();
    m_paused = paused;
    ForEachActiveBehaviour([paused](Behaviour& behaviour) { behaviour.OnApplicationPause(paused); });
}

void Runtime::SetScreenSize(int width, int height) {
    AssertMainThread();
    if (width == m_platform.screenWidth && height == m_platform.screenHeight) {
        return;
    }
    m_platform.screenWidth = width;
    m_platform.screenHeight = height;
    ForEachActiveBehaviour([width, height](Behaviour& behaviour) { behaviour.OnScreenSizeChanged(width, height); });
}

void Runtime::LoadScene() {
    AssertMainThread();
    // Objects are only queued here, so the list does not change under the loop.
    for (const auto& object : m_objects) {
        if (!object->m_persistent) {
            QueueDestroy(object);
        }
    }
}

void Runtime::OpenURL(const std::string& url) {
    if (m_openUrl) {
        m_openUrl(url);
    } else {
        Log::Warning("No handler can open URLs here: " + url);
    }
}

int Runtime::AddFrameHook(std::function<void()> hook, std::function<void(FrameDemand&)> demand) {
    // Ids count up and are not reused, so a stale id cannot remove a newer hook.
    const int id = m_nextHookId++;
    m_frameHooks.push_back({id, std::move(hook), std::move(demand)});
    return id;
}

void Runtime::RemoveFrameHook(int id) {
    std::erase_if(m_frameHooks, [id](const FrameHook& entry) { return entry.id == id; });
}

FrameDemand Runtime::Demand() const {
    FrameDemand demand;
    const auto activeAndEnabled = [](const std::weak_ptr<Behaviour>& weak) {
        const auto behaviour = weak.lock();
        return behaviour && !behaviour->IsDestroyed() && behaviour->IsActiveAndEnabled();
    };
    // Behaviours waiting to start count only while active. An inactive one stays in m_notStarted
    // after a frame, so counting it would ask for frames without end.
    demand.now = m_frameRequested || !m_destroyObjects.empty() || !m_destroyComponents.empty() ||
                 std::any_of(m_notStarted.begin(), m_notStarted.end(), activeAndEnabled);
    demand.nextFrame = m_scheduler->WaitingForNextFrame() ||
                       std::any_of(m_frameRequesters.begin(), m_frameRequesters.end(), activeAndEnabled);
    demand.dueTime = m_scheduler->EarliestDue();
    // Hooks receive the demand already filled in, so each adds to what the runtime and earlier
    // hooks have put there.
    for (const auto& hook : m_frameHooks) {
        if (hook.demand) {
            hook.demand(demand);
        }
    }
    return demand;
}

void Runtime::SetFramesRequested(const std::shared_ptr<Behaviour>& behaviour, bool requested) {
    // The old entry goes in both cases, so asking twice leaves one entry and withdrawing needs no
    // further step.
    std::erase_if(m_frameRequesters, [&](const std::weak_ptr<Behaviour>& weak) {
        const auto other = weak.lock();
        return !other || other == behaviour;
    });
    if (requested) {
        m_frameRequesters.push_back(behaviour);
    }
}

void Runtime::StartRoutine(Task<void> routine) {
    AssertMainThread();
    if (!routine.Valid() || routine.IsStarted()) {
        return;
    }
    const auto& state = routine.State();
    state->LogFailureIfUnobserved();
    // This strong reference keeps a suspended routine alive after the caller drops its Task;
    // waiters and the scheduler are given only weak ones.
    m_routines.push_back(state);
    // Set before the start, because a routine that never suspends finishes inside Start and must
    // already find its way from m_routines to m_retired.
    state->SetOnDone([this](std::shared_ptr<detail::TaskStateBase> done) {
        std::erase(m_routines, done);
        Retire(std::move(done));
    });
    state->Start(m_scope);
}

std::vector<Handle<GameObject>> Runtime::Objects() const {
    std::vector<Handle<GameObject>> result;
    for (const auto& object : m_objects) {
        // An object that is merely queued is still listed; one whose destruction calls are running
        // is not.
        if (!object->IsDestroyed()) {
            result.emplace_back(object);
        }
    }
    return result;
}

void Runtime::Register(std::shared_ptr<GameObject> object) {
    m_objects.push_back(std::move(object));
}

void Runtime::Register(const std::shared_ptr<Behaviour>& behaviour) {
    // m_behaviours serves updates and events, m_notStarted the single Start.
    m_behaviours.push_back(behaviour);
    m_notStarted.push_back(behaviour);
}

void Runtime::QueueDestroy(std::shared_ptr<GameObject> object) {
    // The pending flag keeps a second request from queueing the same object twice.
    if (object->m_pendingDestroy || object->IsDestroyed()) {
        return;
    }
    object->m_pendingDestroy = true;
    m_destroyObjects.push_back(std::move(object));
}

void Runtime::QueueDestroy(std::shared_ptr<Component> component) {
    if (component->m_pendingDestroy || component->IsDestroyed()) {
        return;
    }
    component->m_pendingDestroy = true;
    m_destroyComponents.push_back(std::move(component));
}

void Runtime::ProcessDestroyQueue() {
    // Destruction calls may queue more destruction; keep going until nothing is left.
    while (!m_destroyComponents.empty() || !m_destroyObjects.empty()) {
        // Each round takes over the queue, so callbacks push onto the member and not onto the
        // vector being walked.
        auto components = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (auto& component : components) {
            DestroyNow(*component);
            if (auto object = component->m_gameObject.lock()) {
                object->Detach(*component);
            }
        }
        auto objects = std::move(m_destroyObjects);
        m_destroyObjects.clear();
        for (auto& object : objects) {
            DestroyNow(*object);
            // The local vector still holds a reference, so the object outlives its removal from
            // the scene until this round ends.
            std::erase(m_objects, object);
        }
    }
}

void Runtime::DestroyNow(Component& component) {
    if (component.IsDestroyed()) {
        return;
    }
    // Marked before the callback, so a destroy request made from inside OnDestroyed returns early
    // and the call is not repeated.
    component.MarkDestroyed();
    RunGuarded([&] { component.OnDestroyed(); });
}

void Runtime::DestroyNow(GameObject& object) {
    if (object.IsDestroyed()) {
        return;
    }
    object.MarkDestroyed();
    // Components go with their object; dropping the list also breaks any cycle of handles
    // between an object and its own components.
    auto components = std::move(object.m_components);
    object.m_components.clear();
    for (auto& component : components) {
        // A component that was also queued on its own is skipped by whichever call comes second.
        DestroyNow(*component);
    }
}

void Runtime::Retire(std::shared_ptr<detail::TaskStateBase> routine) {
    if (routine) {
        // A routine reports completion while its coroutine frame is still executing, so it is
        // parked here and released at the end of a Step.
        m_retired.push_back(std::move(routine));
    }
}

float Time::Seconds() {
    // Like the other static views, this throws InvalidOperationException when no runtime is
    // current.
    return Runtime::Current().Time();
}
float Time::DeltaTime() {
    return Runtime::Current().DeltaTime();
}
std::uint64_t Time::FrameCount() {
    return Runtime::Current().FrameCount();
}

int Screen::Width() {
    return Runtime::Current().Platform().screenWidth;
}
int Screen::Height() {
    return Runtime::Current().Platform().screenHeight;
}

SystemLanguage Application::SystemLanguage() {
    return Runtime::Current().Platform().systemLanguage;
}
bool Application::IsEditor() {
    return Runtime::Current().Platform().isEditor;
}
bool Application::IsDevelopmentBuild() {
    return Runtime::Current().Platform().isDevelopmentBuild;
}
std::string Application::Identifier() {
    // Returned as a copy, which stays valid when the platform data changes.
    return Runtime::Current().Platform().applicationIdentifier;
}
std::string Application::Version() {
    return Runtime::Current().Platform().applicationVersion;
}
void Application::OpenURL(const std::string& url) {
    Runtime::Current().OpenURL(url);
}

}  // namespace Engine
