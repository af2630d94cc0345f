#pragma once

#include "platform/webview/Rect.h"
#include "platform/webview/TransitionEdge.h"
#include "webkitgtk/GLibSource.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>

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
    bool Visible() const { return m_visible; }
    // The widget is going: pending completions are dropped and nothing is touched any more.
    void Detach();

private:
    struct Transition;

    void Start(bool showing, bool fade, TransitionEdge edge, float duration, std::function<void()> completion);
    void Step();
    void Finish();
    void ApplyVisibility();
    void Place(double slideProgress);

    GtkFixed* m_screen;
    GtkWidget* m_widget;
    Rect m_frame;
    bool m_shown = false;
    bool m_hostActive = true;
    bool m_visible = false;
    std::unique_ptr<Transition> m_transition;
    GLibSource m_stepSource;
};

}  // namespace Platform
