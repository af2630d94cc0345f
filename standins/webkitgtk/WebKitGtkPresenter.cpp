#include "webkitgtk/WebKitGtkPresenter.h"

#include "engine/Exception.h"

#include <algorithm>
#include <utility>

namespace Platform {

struct WebKitGtkPresenter::Transition {
    bool showing = true;
    bool fade = false;
    TransitionEdge edge = TransitionEdge::None;
    double duration = 0.0;
    gint64 startMicros = 0;
    std::function<void()> completion;
};

WebKitGtkPresenter::WebKitGtkPresenter(GtkFixed* screen, GtkWidget* widget) : m_screen(screen), m_widget(widget) {}

WebKitGtkPresenter::~WebKitGtkPresenter() = default;

void WebKitGtkPresenter::Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    m_shown = true;
    Start(true, fade, edge, duration, std::move(completion));
}

void WebKitGtkPresenter::Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    m_shown = false;
    Start(false, fade, edge, duration, std::move(completion));
}

void WebKitGtkPresenter::Start(bool showing, bool fade, TransitionEdge edge, float duration,
                               std::function<void()> completion) {
    if (m_transition) {
        Finish();  // the earlier transition's completion still runs, once
    }
    if (!m_widget) {
        return;
    }
    m_transition = std::make_unique<Transition>();
    m_transition->showing = showing;
    m_transition->fade = fade;
    m_transition->edge = edge;
    m_transition->duration = duration > 0.0f ? duration : 0.0;
    m_transition->startMicros = g_get_monotonic_time();
    m_transition->completion = std::move(completion);
    if (m_transition->duration <= 0.0) {
        Finish();
        return;
    }
    ApplyVisibility();
    Step();
    m_stepSource.Reset(g_timeout_add(
        16,
        [](gpointer self) -> gboolean {
            auto* presenter = static_cast<WebKitGtkPresenter*>(self);
            presenter->Step();
            if (presenter->m_transition) {
                return G_SOURCE_CONTINUE;
            }
            presenter->m_stepSource.Forget();
            return G_SOURCE_REMOVE;
        },
        this));
}

void WebKitGtkPresenter::Step() {
    if (!m_transition) {
        return;
    }
    const double elapsed = static_cast<double>(g_get_monotonic_time() - m_transition->startMicros) / 1e6;
    const double progress = std::clamp(elapsed / m_transition->duration, 0.0, 1.0);
    const double visibleShare = m_transition->showing ? progress : 1.0 - progress;
    gtk_widget_set_opacity(m_widget, m_transition->fade ? visibleShare : 1.0);
    Place(m_transition->edge == TransitionEdge::None ? 1.0 : visibleShare);
    if (progress >= 1.0) {
        Finish();
    }
}

void WebKitGtkPresenter::Finish() {
    // Called from the step source too: the id is then forgotten after the callback returns.
    auto transition = std::move(m_transition);
    if (m_widget) {
        gtk_widget_set_opacity(m_widget, 1.0);
        Place(1.0);
        ApplyVisibility();
    }
    if (transition && transition->completion) {
        Engine::RunGuarded([&] { transition->completion(); });
    }
}

void WebKitGtkPresenter::ApplyVisibility() {
    if (!m_widget) {
        return;
    }
    // A view being hidden stays drawn until its transition has ended.
    const bool hiding = m_transition && !m_transition->showing;
    m_visible = m_hostActive && (m_shown || hiding);
    gtk_widget_set_visible(m_widget, m_visible);
}

// `slideProgress` 1 is the frame itself; 0 is just outside the screen edge of the transition.
void WebKitGtkPresenter::Place(double slideProgress) {
    double x = m_frame.x;
    double y = m_frame.y;
    const double hidden = 1.0 - slideProgress;
    const TransitionEdge edge = m_transition ? m_transition->edge : TransitionEdge::None;
    switch (edge) {
    case TransitionEdge::Top:
        y -= hidden * (m_frame.y + m_frame.height);
        break;
    case TransitionEdge::Bottom:
        y += hidden * (gtk_widget_get_allocated_height(GTK_WIDGET(m_screen)) - m_frame.y);
        break;
    case TransitionEdge::Left:
        x -= hidden * (m_frame.x + m_frame.width);
        break;
    case TransitionEdge::Right:
        x += hidden * (gtk_widget_get_allocated_width(GTK_WIDGET(m_screen)) - m_frame.x);
        break;
    case TransitionEdge::None:
        break;
    }
    gtk_fixed_move(m_screen, m_widget, static_cast<int>(x), static_cast<int>(y));
}

void WebKitGtkPresenter::ApplyFrame(const Rect& frame) {
    m_frame = frame;
    if (!m_widget) {
        return;
    }
    gtk_widget_set_size_request(m_widget, static_cast<int>(frame.width), static_cast<int>(frame.height));
    Place(1.0);
}

void WebKitGtkPresenter::SetHostActive(bool active) {
    m_hostActive = active;
    ApplyVisibility();
}

void WebKitGtkPresenter::Detach() {
    m_stepSource.Reset();
    m_transition.reset();  // pending completions are dropped
    m_widget = nullptr;
    m_visible = false;
}

}  // namespace Platform
