#pragma once

#include "desktop/JavaHost.h"
#include "platform/java/GlobalRef.h"
#include "webkitgtk/GLibPtr.h"
#include "webkitgtk/GLibSource.h"

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Desktop {

// Draws the Android stand-ins' toasts and dialogs in GTK, on the GTK thread. A dialog's button
// presses the Java dialog's button, whose listener runs on the activity's UI thread; the back
// key (Escape, closing the dialog window) reaches the Java dialog, which stays when it is not
// cancelable.
class AndroidUi {
public:
    AndroidUi(GtkWindow* parent, GtkOverlay* overlay);
    AndroidUi(const AndroidUi&) = delete;
    AndroidUi& operator=(const AndroidUi&) = delete;

    void ShowToast(const std::string& text, int duration);
    void ShowDialog(Platform::Java::GlobalRef dialog);
    void DismissDialog(const Platform::Java::GlobalRef& dialog);

    // Returns false when no dialog is showing.
    bool PressBackOnDialog();
    bool PressDialogButton();
    std::optional<JavaHost::DialogTexts> TopDialog() const;

private:
    struct Shown {
        AndroidUi* owner;
        Platform::Java::GlobalRef dialog;
        JavaHost::DialogTexts texts;
        Platform::GLibPtr<GtkWidget, gtk_widget_destroy> window;
    };
    // A toast's label goes with the overlay; only its timer is the toast's own.
    struct Toast {
        AndroidUi* owner;
        GtkWidget* label;
        Platform::GLibSource timer;
    };

    GtkWindow* m_parent;
    GtkOverlay* m_overlay;
    std::vector<std::unique_ptr<Shown>> m_dialogs;
    std::vector<std::unique_ptr<Toast>> m_toasts;
};

}  // namespace Desktop
