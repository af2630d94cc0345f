#pragma once

#include "platform/java/GlobalRef.h"

#include <functional>
#include <string>

namespace AppShell {

// The Android calls of the app shell, made on the engine's current activity through the Java
// bridge. What runs on the Android UI thread gets everything it needs by value: the two threads
// share no state of the host.
class AndroidActivity {
public:
    // The engine's current activity; throws when there is none.
    static Platform::Java::GlobalRef Current();

    static void RunOnUiThread(const Platform::Java::GlobalRef& activity, std::function<void()> action);

    // Leaves full-screen mode so that the status bar shows, and lets the page reach into the
    // display cutout. Runs on the UI thread; any failure is logged, never thrown.
    static void ShowStatusBar();

    // A short toast on the current activity; throws when the activity or the toast fails.
    static void ShowToast(const std::string& text);

    // A modal dialog with one button that runs `onOk` and dismisses the dialog on the UI
    // thread. When the dialog cannot be shown the failure is logged and `onOk` runs at once.
    static void ShowAlertDialog(const std::string& title, const std::string& message, const std::string& buttonText,
                                std::function<void()> onOk);

    // Finishes the current activity.
    static void Finish();
};

}  // namespace AppShell
