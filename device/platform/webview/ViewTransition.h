#pragma once

#include <functional>
#include <optional>

namespace Platform {

// Whether a view is drawn, and the timed transition between shown and hidden, on the clock its
// backend steps it with (seconds). A view appears at the start of a show and goes at the end of
// a hide; a completion runs once its transition has taken its duration, or at once for none, and
// a transition started before the last one ended completes that one first. `applyVisibility`
// runs wherever Visible() may have changed, for the backend to draw it; `ended`, if given, as a
// transition ends, before that.
class ViewTransition {
public:
    explicit ViewTransition(std::function<void()> applyVisibility, std::function<void()> ended = nullptr);

    void Show(float duration, double now, std::function<void()> completion);
    void Hide(float duration, double now, std::function<void()> completion);
    void SetHostActive(bool active);
    // Ends the transition whose time has come at `now`.
    void Step(double now);
    // Ends the transition now, completion and all.
    void Finish();
    // The view is going: pending completions are dropped and nothing is applied any more.
    void Detach();

    // Drawn now: shown (or still being hidden) and the scene object active.
    bool Visible() const { return m_visible; }
    bool Running() const { return m_transition.has_value(); }
    // When the running transition ends, on the caller's clock.
    std::optional<double> EndTime() const;
    // The share of the running transition that has passed at `now`, 0 to 1 (1 with none).
    double Progress(double now) const;
    // The share of the view that is in, at `now`: the progress of a show, its rest for a hide.
    double VisibleShare(double now) const;

private:
    struct Timed {
        bool showing = true;
        double start = 0.0;
        double duration = 0.0;
        std::function<void()> completion;
    };

    void Start(bool showing, float duration, double now, std::function<void()> completion);
    void Apply();

    std::function<void()> m_applyVisibility;
    std::function<void()> m_ended;
    bool m_shown = false;
    bool m_hostActive = true;
    bool m_visible = false;
    bool m_detached = false;
    std::optional<Timed> m_transition;
};

}  // namespace Platform
