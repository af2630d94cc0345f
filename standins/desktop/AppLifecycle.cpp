/*
 * Keeps the window state it is told about apart from the state last sent to the sinks, so a sink
 * runs only when the derived state flips.
 */
#include "desktop/AppLifecycle.h"

#include <utility>

namespace Desktop {

AppLifecycle::AppLifecycle(FocusSink focus, PauseSink pause) : m_focus(std::move(focus)), m_pause(std::move(pause)) {}

void AppLifecycle::WindowFocused(bool focused) {
    m_windowFocused = focused;
    Apply();
}

void AppLifecycle::WindowMinimised(bool minimised) {
    m_minimised = minimised;
    Apply();
}

void AppLifecycle::OutsidePageOpen(bool open) {
    m_outsidePages += open ? 1 : -1;
    // Stops a close without an open from leaving -1, where the next open would only bring the
    // count to 0 and not pause.
    if (m_outsidePages < 0) {
        m_outsidePages = 0;
    }
    Apply();
}

void AppLifecycle::Apply() {
    const bool paused = m_minimised || m_outsidePages > 0;
    const bool focused = m_windowFocused && !paused;
    if (!focused && m_focused) {
        m_focused = false;
        m_focus(false);
    }
    if (paused != m_paused) {
        m_paused = paused;
        m_pause(paused);
    }
    if (focused && !m_focused) {
        m_focused = true;
        m_focus(true);
    }
}

}  // namespace Desktop
