#pragma once

#include "platform/webview/Rect.h"
#include "platform/webview/TransitionEdge.h"
#include "platform/webview/ViewTransition.h"
#include "webkitgtk/GLibSource.h"

#include <gtk/gtk.h>

#include <functional>

namespace Platform {

// Where and whether a view's widget is drawn inside the host's screen container: its frame,
// shown or hidden, the scene object's activity, and the fade and slide transitions between
// shown and hidden. Time is the monotonic clock: about one step per display frame.
class WebKitGtkPresenter {
public:
    WebKitGtkPresenter(GtkFixed* screen, GtkWidget* widget);
    ~WebKitGtkPresenter();
    WebKitGtkPresenter(const WebKitGtkPresenter&) = delete;
    WebKitGtkPresenter& operator=(const WebKitGtkPresenter&) = delete;

    // `completion` runs once the transition has taken `duration` seconds, or at once for none;
    // a transition started before it ends completes the earlier one first.
    void Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion);
    void Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion);
    void ApplyFrame(const Rect& frame);
    void SetHostActive(bool active);
    // Drawn now: shown (or still being hidden) and the scene object active.
    bool Visible() const { return m_transition.Visible(); }
    // The widget is going: pending completions are dropped and nothing is touched any more.
    void Detach();

private:
    void Start(bool fade, TransitionEdge edge);
    void Step();
    void Place(double slideProgress);

    GtkFixed* m_screen;
    GtkWidget* m_widget;
    Rect m_frame;
    // The running transition's look.
    bool m_fade = false;
    TransitionEdge m_edge = TransitionEdge::None;
    ViewTransition m_transition;
    GLibSource m_stepSource;
};

}  // namespace Platform
