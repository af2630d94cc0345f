/*
 * Keeps at most one show or hide transition and works out from it whether the view is drawn. Show
 * and Hide record the wanted state and go through Start, which ends an earlier transition before
 * it sets the new one; Step ends it once its time is reached. Finish and SetHostActive lead to
 * Apply, which recomputes the visible flag and runs the backend's callback. After Detach, Apply
 * does nothing.
 */
#include "platform/webview/ViewTransition.h"

#include "engine/Exception.h"

#include <algorithm>
#include <utility>

namespace Platform {

ViewTransition::ViewTransition(std::function<void()> applyVisibility, std::function<void()> ended)
    : m_applyVisibility(std::move(applyVisibility)), m_ended(std::move(ended)) {}

void ViewTransition::Show(float duration, double now, std::function<void()> completion) {
    m_shown = true;
    Start(true, duration, now, std::move(completion));
}

void ViewTransition::Hide(float duration, double now, std::function<void()> completion) {
    m_shown = false;
    Start(false, duration, now, std::move(completion));
}

void ViewTransition::Start(bool showing, float duration, double now, std::function<void()> completion) {
    if (m_transition) {
        Finish();  // the earlier transition's completion still runs, once
    }
    // Checked after Finish, because the completion run there may have detached the view.
    if (m_detached) {
        return;
    }
    m_transition = Timed{showing, now, duration > 0.0f ? static_cast<double>(duration) : 0.0, std::move(completion)};
    if (m_transition->duration <= 0.0) {
        Finish();
        return;
    }
    Apply();
}

void ViewTransition::SetHostActive(bool active) {
    m_hostActive = active;
    Apply();
}

void ViewTransition::Step(double now) {
    if (m_transition && now >= m_transition->start + m_transition->duration) {
        Finish();
    }
}

void ViewTransition::Finish() {
    // Taken out before the callbacks, so a completion may start a new transition; a moved-from
    // optional still holds a value, hence the reset.
    auto transition = std::move(m_transition);
    m_transition.reset();
    if (!m_detached && m_ended) {
        m_ended();
    }
    Apply();
    if (transition && transition->completion) {
        Engine::RunGuarded([&] { transition->completion(); });
    }
}

void ViewTransition::Detach() {
    m_detached = true;
    m_transition.reset();  // pending completions are dropped
    m_visible = false;
}

std::optional<double> ViewTransition::EndTime() const {
    if (!m_transition) {
        return std::nullopt;
    }
    return m_transition->start + m_transition->duration;
}

double ViewTransition::Progress(double now) const {
    if (!m_transition || m_transition->duration <= 0.0) {
        return 1.0;
    }
    return std::clamp((now - m_transition->start) / m_transition->duration, 0.0, 1.0);
}

double ViewTransition::VisibleShare(double now) const {
    const double progress = Progress(now);
    // A hide of 2 s begun at 10 has progress 0.25 at 10.5, so 0.75 is still in; with no transition
    // the share is 1, even for a hidden view.
    return !m_transition || m_transition->showing ? progress : 1.0 - progress;
}

void ViewTransition::Apply() {
    if (m_detached) {
        return;
    }
    // A view being hidden stays drawn until its transition has ended.
    const bool hiding = m_transition && !m_transition->showing;
    m_visible = m_hostActive && (m_shown || hiding);
    if (m_applyVisibility) {
        m_applyVisibility();
    }
}

}  // namespace Platform
