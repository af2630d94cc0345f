/*
 * Builds the host's window and turns its GTK signals into calls of the Events functions. The
 * widgets nest as window, overlay, scrolled area and fixed screen. The static handlers receive the
 * HostWindow as their user data, so the object must stay at its address while the signals are
 * connected. A handler's return value tells GTK whether the event is used up.
 */
#include "desktop/HostWindow.h"

#include "desktop/GtkThread.h"

#include "engine/Exception.h"

#include <utility>

namespace Desktop {

HostWindow::HostWindow(int width, int height, Events events) : m_events(std::move(events)) {
    m_window.reset(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(GTK_WINDOW(m_window.get()), "Qavo host");
    gtk_window_set_default_size(GTK_WINDOW(m_window.get()), width, height);
    // New widgets carry a floating reference, which the container they are added to takes over.
    // The overlay and the screen therefore live as long as the window holds them.
    m_overlay = gtk_overlay_new();
    m_screen = gtk_fixed_new();
    // The window may be resized as a phone's screen may turn: the views do not hold it at
    // their size (no scrollbars, no size taken from them), and the engine learns the new size.
    GtkWidget* screenArea = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(screenArea), GTK_POLICY_EXTERNAL, GTK_POLICY_EXTERNAL);
    g_signal_connect(screenArea, "size-allocate", G_CALLBACK(OnScreenAllocated), this);
    // A request this small lets the user shrink the window below the size of its contents.
    gtk_widget_set_size_request(screenArea, 1, 1);
    gtk_container_add(GTK_CONTAINER(screenArea), m_screen);
    gtk_container_add(GTK_CONTAINER(m_overlay), screenArea);
    gtk_container_add(GTK_CONTAINER(m_window.get()), m_overlay);
    g_signal_connect(m_window.get(), "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(m_window.get(), "focus-in-event", G_CALLBACK(OnFocusChange), this);
    g_signal_connect(m_window.get(), "focus-out-event", G_CALLBACK(OnFocusChange), this);
    g_signal_connect(m_window.get(), "window-state-event", G_CALLBACK(OnWindowState), this);
    g_signal_connect(m_window.get(), "delete-event", G_CALLBACK(OnDelete), this);
}

void HostWindow::Show() {
    gtk_widget_show_all(m_window.get());
}

void HostWindow::Resize(int width, int height) {
    gtk_window_resize(GTK_WINDOW(m_window.get()), width, height);
}

void HostWindow::OnScreenAllocated(GtkWidget*, GdkRectangle* allocation, gpointer self) {
    auto* window = static_cast<HostWindow*>(self);
    // The numbers are copied now because the allocation belongs to GTK and the closure runs later.
    // The window itself must still exist by then.
    const int width = allocation->width;
    const int height = allocation->height;
    // After the layout pass: refitting the views changes their sizes, which a pass must not.
    PostToGtkThread([window, width, height] { window->m_events.screenSized(width, height); });
}

gboolean HostWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    const bool alt = (event->state & GDK_MOD1_MASK) != 0;
    // Escape and Alt+Left both stand for the back key. TRUE keeps them from the focused widget,
    // and other keys go on to it.
    if (event->keyval == GDK_KEY_Escape || (alt && event->keyval == GDK_KEY_Left)) {
        Engine::RunGuarded([&] { static_cast<HostWindow*>(self)->m_events.backKey(); });
        return TRUE;
    }
    return FALSE;
}

gboolean HostWindow::OnFocusChange(GtkWidget*, GdkEventFocus* event, gpointer self) {
    // One handler serves both focus signals, and the event's in field tells them apart. FALSE
    // leaves GTK to do its own focus work.
    static_cast<HostWindow*>(self)->m_events.focused(event->in != 0);
    return FALSE;
}

gboolean HostWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    // The signal also reports other changes, such as maximising. The mask tells whether the
    // iconified bit changed, and the new state which way.
    if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
        static_cast<HostWindow*>(self)->m_events.minimised((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
    }
    return FALSE;
}

gboolean HostWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<HostWindow*>(self)->m_events.closeAsked();
    // TRUE stops GTK from destroying the window, so closing is left to whoever handles closeAsked.
    return TRUE;
}

}  // namespace Desktop
