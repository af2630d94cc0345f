#include "engine/Behaviour.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

#include <algorithm>

namespace Engine {

Behaviour::Behaviour() : m_scope(std::make_shared<RoutineScope>()) {}

bool Behaviour::IsActiveAndEnabled() const {
    if (IsDestroyed() || !m_enabled) {
        return false;
    }
    auto object = GetGameObject();
    return object && object->ActiveSelf();
}

void Behaviour::OnAttached() {
    auto object = GetGameObject();
    if (object && object->ActiveSelf()) {
        Awake();
    }
}

void Behaviour::OnDestroyed() {
    StopAllRoutines();
    OnDestroy();
}

void Behaviour::RequestFrames(bool requested) {
    Runtime::Current().SetFramesRequested(std::static_pointer_cast<Behaviour>(shared_from_this()), requested);
}

void Behaviour::StartRoutine(Task<void> routine) {
    if (!routine.Valid()) {
        return;
    }
    routine.State()->LogFailureIfUnobserved();
    Adopt(routine.State());
}

void Behaviour::Adopt(std::shared_ptr<detail::TaskStateBase> routine) {
    AssertMainThread();
    if (!routine || routine->Started()) {
        return;
    }
    auto object = GetGameObject();
    if (IsDestroyed() || !object || !object->ActiveSelf()) {
        // As in any engine, a host that is gone or inactive cannot run routines.
        Log::Error("Routine couldn't be started because the host is destroyed or inactive.");
        return;
    }
    m_routines.push_back(routine);
    std::weak_ptr<Behaviour> self = std::static_pointer_cast<Behaviour>(shared_from_this());
    routine->SetOnDone([self](std::shared_ptr<detail::TaskStateBase> done) {
        if (auto host = self.lock()) {
            std::erase(host->m_routines, done);
        }
        if (Runtime* runtime = Runtime::TryCurrent()) {
            runtime->Retire(std::move(done));
        }
    });
    routine->Start(m_scope);
}

void Behaviour::StopAllRoutines() {
    m_scope->Cancel();
    m_scope = std::make_shared<RoutineScope>();
    Runtime* runtime = Runtime::TryCurrent();
    for (auto& routine : m_routines) {
        // Frames are released at the end of the frame: one of them may be running right now.
        if (runtime) {
            runtime->Retire(std::move(routine));
        }
    }
    m_routines.clear();
}

}  // namespace Engine
