#pragma once

#include <functional>

namespace Desktop {

// Turns what happens to the host's windows into the engine's focus and pause events, in the
// order a mobile engine sends them: going away, focus false then pause true; coming back,
// pause false then focus true. The app counts as paused while the window is minimised or an
// outside page (the payment page, standing in for the device's browser) is open.
class AppLifecycle {
public:
    using FocusSink = std::function<void(bool hasFocus)>;
    using PauseSink = std::function<void(bool paused)>;

    AppLifecycle(FocusSink focus, PauseSink pause);

    void WindowFocused(bool focused);
    void WindowMinimised(bool minimised);
    void OutsidePageOpen(bool open);

    bool Focused() const { return m_focused; }
    bool Paused() const { return m_paused; }

private:
    void Apply();

    FocusSink m_focus;
    PauseSink m_pause;
    // A window starts focused: without a window manager (Xvfb) no focus event may ever come.
    bool m_windowFocused = true;
    bool m_minimised = false;
    int m_outsidePages = 0;
    bool m_focused = true;
    bool m_paused = false;
};

}  // namespace Desktop
