#pragma once

#include "webkitgtk/GLibPtr.h"

#include <gtk/gtk.h>

#include <functional>

namespace Desktop {

// The GTK window that stands for the device's screen: a fixed area for the web views under an
// overlay for the Android UI, with the window's keys, focus, state and size passed on.
class HostWindow {
public:
    struct Events {
        // The screen area's new size, after the layout pass.
        std::function<void(int width, int height)> screenSized;
        std::function<void()> backKey;
        std::function<void(bool focused)> focused;
        std::function<void(bool minimised)> minimised;
        std::function<void()> closeAsked;
    };

    HostWindow(int width, int height, Events events);
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    void Show();
    void Resize(int width, int height);

    GtkWindow* Window() const { return GTK_WINDOW(m_window.get()); }
    GtkOverlay* Overlay() const { return GTK_OVERLAY(m_overlay); }
    GtkFixed* Screen() const { return GTK_FIXED(m_screen); }

private:
    static void OnScreenAllocated(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnFocusChange(GtkWidget*, GdkEventFocus* event, gpointer self);
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);

    Events m_events;
    Platform::GLibPtr<GtkWidget, gtk_widget_destroy> m_window;
    GtkWidget* m_overlay = nullptr;
    GtkWidget* m_screen = nullptr;
};

}  // namespace Desktop
