#pragma once

#include "engine/Component.h"
#include "engine/Task.h"

#include <memory>
#include <vector>

namespace Engine {

// A component with the engine's lifecycle: wake when attached, scene start before its first
// update, one update per frame, focus and pause events, destruction. Every event runs inside
// the engine's failure boundary: a failure is written to the error log and the frame goes on.
class Behaviour : public Component {
public:
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Enabled, attached, and its scene object active and not destroyed.
    bool IsActiveAndEnabled() const;

    // Starts a routine on this host, fire and forget: it stops when the host is destroyed or
    // deactivated, and a failure that nobody awaits is written to the error log.
    void StartRoutine(Task<void> routine);
    // Starts a routine on this host and hands it back to be awaited.
    template <class T>
    Task<T> StartTask(Task<T> routine) {
        Adopt(routine.State());
        return routine;
    }
    // Cancels every routine of this host.
    void StopAllRoutines();

    // While requested, frames run at the host's pace for this behaviour's updates even with
    // nothing else to do (an animation, a polling update); hosts otherwise run frames only for
    // work that waits for one.
    void RequestFrames(bool requested);

protected:
    Behaviour();

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The screen took another size (a rotation, a resized window), in pixels.
    virtual void OnScreenSizeChanged(int /*width*/, int /*height*/) {}
    // When the scene object is activated or deactivated.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Runtime;
    friend class GameObject;

    void OnAttached() final;
    void OnDestroyed() final;
    void Adopt(std::shared_ptr<detail::TaskStateBase> routine);

    bool m_enabled = true;
    bool m_started = false;
    std::shared_ptr<RoutineScope> m_scope;
    std::vector<std::shared_ptr<detail::TaskStateBase>> m_routines;
};

}  // namespace Engine
