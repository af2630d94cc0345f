/*
 * Animates a widget in and out of a GtkFixed by fading, sliding or both. Show and Hide give the
 * timing and the completion to m_transition, then Start draws the first step and sets up a timer
 * that repeats Step until the transition stops running. Place works out each position from the
 * stored frame, so a frame changed midway is picked up by the next step.
 */
#include "webkitgtk/WebKitGtkPresenter.h"

#include <utility>

namespace Platform {

namespace {

// Seconds, the unit durations are given in: GLib counts microseconds, so 2500000 becomes 2.5.
double Now() {
    return static_cast<double>(g_get_monotonic_time()) / 1e6;
}

}  // namespace

WebKitGtkPresenter::WebKitGtkPresenter(GtkFixed* screen, GtkWidget* widget)
    : m_screen(screen),
      m_widget(widget),
      m_transition([this] { gtk_widget_set_visible(m_widget, m_transition.Visible()); },
                   [this] {
                       gtk_widget_set_opacity(m_widget, 1.0);
                       Place(1.0);
                   }) {}

WebKitGtkPresenter::~WebKitGtkPresenter() = default;

void WebKitGtkPresenter::Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    m_transition.Show(duration, Now(), std::move(completion));
    Start(fade, edge);
}

void WebKitGtkPresenter::Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    m_transition.Hide(duration, Now(), std::move(completion));
    Start(fade, edge);
}

// The transition has begun (one of no duration has ended already): it is stepped about once a
// display frame.
void WebKitGtkPresenter::Start(bool fade, TransitionEdge edge) {
    if (!m_transition.Running()) {
        return;
    }
    // Set before Step, which reads both.
    m_fade = fade;
    m_edge = edge;
    Step();
    m_stepSource.Reset(g_timeout_add(
        16,
        [](gpointer self) -> gboolean {
            auto* presenter = static_cast<WebKitGtkPresenter*>(self);
            presenter->Step();
            if (presenter->m_transition.Running()) {
                return G_SOURCE_CONTINUE;
            }
            // GLib destroys the source itself on G_SOURCE_REMOVE, so the holder has to let go of
            // the id rather than remove it a second time.
            presenter->m_stepSource.Forget();
            return G_SOURCE_REMOVE;
        },
        this));
}

void WebKitGtkPresenter::Step() {
    if (!m_transition.Running()) {
        return;
    }
    // One clock reading serves both the look and the end test, so the two agree within a step.
    const double now = Now();
    const double visibleShare = m_transition.VisibleShare(now);
    gtk_widget_set_opacity(m_widget, m_fade ? visibleShare : 1.0);
    Place(m_edge == TransitionEdge::None ? 1.0 : visibleShare);
    if (m_transition.Progress(now) >= 1.0) {
        m_transition.Finish();
    }
}

// `slideProgress` 1 is the frame itself; 0 is just outside the screen edge of the transition.
void WebKitGtkPresenter::Place(double slideProgress) {
    double x = m_frame.x;
    double y = m_frame.y;
    const double hidden = 1.0 - slideProgress;
    // m_edge keeps its value after a transition ends, so it counts only while one is running.
    const TransitionEdge edge = m_transition.Running() ? m_edge : TransitionEdge::None;
    switch (edge) {
    case TransitionEdge::Top:
        // The distance takes the widget just past the edge: with y 50 and height 100, fully hidden
        // gives 50 - 150 = -100, which puts its bottom at 0. Bottom and Right use the container's
        // size instead: x 100 in a width of 800 moves by 700 to 800.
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
    m_transition.SetHostActive(active);
}

void WebKitGtkPresenter::Detach() {
    // The timer stops first, since a later step would use the widget; the pointer is cleared last,
    // after the transition has let go.
    m_stepSource.Reset();
    m_transition.Detach();  // pending completions are dropped
    m_widget = nullptr;
}

}  // namespace Platform
