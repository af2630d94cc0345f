/*
 * Drives the current Android activity from C++ through JNI class tables: status bar, toasts, an
 * alert dialog and closing the activity. Each operation starts from Current, which throws when
 * there is no activity. The status bar and dialog work is wrapped in a Java Runnable and handed to
 * the activity's UI thread, so it needs its own error handling there, apart from that of the
 * calling code. ShowAlertDialog also runs its callback when the dialog cannot be shown.
 */
#include "app/AndroidActivity.h"

#include "app/AndroidClasses.h"

#include "engine/Exception.h"
#include "engine/Log.h"

#include "platform/java/Jvm.h"
#include "platform/java/Proxy.h"

#include <cstdint>

namespace AppShell {
namespace {

namespace Java = Platform::Java;
namespace B = Android;

// The two flags pull in opposite directions, so ShowStatusBar clears the first before adding the
// second: a window with 0x400 set ends up with 0x800 instead.
constexpr int FLAG_FULLSCREEN = 1024;            // 0x400
constexpr int FLAG_FORCE_NOT_FULLSCREEN = 2048;  // 0x800

// A Java "android.content.DialogInterface$OnClickListener" whose click runs the dialog's action
// and then dismisses the dialog. It runs on the Android UI thread.
Java::LocalRef<jobject> DialogClickListener(std::function<void()> callback) {
    return Java::Proxy::Create({"android.content.DialogInterface$OnClickListener"},
                               [m_callback = std::move(callback)](const Java::ProxyCall& call) -> Java::ProxyValue {
                                   if (call.Method() == "onClick") {
                                       // The action is optional; without one, a click just
                                       // dismisses the dialog.
                                       if (m_callback) {
                                           m_callback();
                                       }
                                       B::DialogInterfaceClass::Call(call.Arg(0),
                                                                     B::DialogInterfaceClass::Method::Dismiss);
                                   }
                                   return {};
                               });
}

}  // namespace

// Returns a global reference because callers capture the activity in work for another thread,
// where a local reference would not be valid.
Java::GlobalRef AndroidActivity::Current() {
    auto activity = B::PlayerClass::GetStatic<Java::LocalRef<jobject>>(B::PlayerClass::Field::CurrentActivity);
    if (!activity) {
        throw Engine::InvalidOperationException("There is no current activity.");
    }
    return Java::GlobalRef(Java::Jvm::Env(), activity.Get());
}

// Android runs the action at once when the caller is already on the UI thread and queues it
// otherwise. A caller therefore cannot count on the action having finished, or on catching what it
// throws.
void AndroidActivity::RunOnUiThread(const Java::GlobalRef& activity, std::function<void()> action) {
    auto runnable = Java::Proxy::Runnable(std::move(action));
    B::ActivityClass::Call(activity, B::ActivityClass::Method::RunOnUiThread, runnable);
}

void AndroidActivity::ShowStatusBar() {
    try {
        Java::GlobalRef activity = Current();
        RunOnUiThread(activity, [activity] {
            // A device without the cutout constant fails here; that must not disturb anything else.
            try {
                auto window =
                    B::ActivityClass::Call<Java::LocalRef<jobject>>(activity, B::ActivityClass::Method::GetWindow);
                // The flags are changed before the cutout constant is read, so a device without
                // that constant still gets them and misses only the cutout mode.
                B::WindowClass::Call(window, B::WindowClass::Method::ClearFlags, FLAG_FULLSCREEN);
                B::WindowClass::Call(window, B::WindowClass::Method::AddFlags, FLAG_FORCE_NOT_FULLSCREEN);
                const auto shortEdges = B::LayoutParamsClass::GetStatic<std::int32_t>(
                    B::LayoutParamsClass::Field::LayoutInDisplayCutoutModeShortEdges);
                auto attributes =
                    B::WindowClass::Call<Java::LocalRef<jobject>>(window, B::WindowClass::Method::GetAttributes);
                B::LayoutParamsClass::Set(attributes, B::LayoutParamsClass::Field::LayoutInDisplayCutoutMode,
                                          shortEdges);
                // A written field changes nothing until the window is given its attributes back.
                B::WindowClass::Call(window, B::WindowClass::Method::SetAttributes, attributes);
            } catch (...) {
                Engine::Log::Error("Android 状态栏显示失败：" + Engine::CurrentExceptionMessage());
            }
        });
    } catch (...) {
        Engine::Log::Error("Android 状态栏显示失败：" + Engine::CurrentExceptionMessage());
    }
}

// Runs on the calling thread and catches nothing: a missing activity or a Java failure reaches the
// caller.
void AndroidActivity::ShowToast(const std::string& text) {
    Java::GlobalRef activity = Current();
    const auto lengthShort = B::ToastClass::GetStatic<std::int32_t>(B::ToastClass::Field::LengthShort);
    auto toast = B::ToastClass::CallStatic<Java::LocalRef<jobject>>(B::ToastClass::Method::MakeText, activity, text,
                                                                    lengthShort);
    B::ToastClass::Call(toast, B::ToastClass::Method::Show);
}

// The texts and onOk are captured by value, since the queued work may run after this method has
// returned and the caller's strings are gone.
void AndroidActivity::ShowAlertDialog(const std::string& title, const std::string& message,
                                      const std::string& buttonText, std::function<void()> onOk) {
    try {
        Java::GlobalRef activity = Current();
        RunOnUiThread(activity, [activity, title, message, buttonText, onOk] {
            try {
                auto builder = B::AlertDialogBuilderClass::New(B::AlertDialogBuilderClass::Method::Construct, activity);
                // The builder's setters change the builder and return it again; the returned
                // reference is not needed and is released at once.
                B::AlertDialogBuilderClass::Call<Java::LocalRef<jobject>>(
                    builder, B::AlertDialogBuilderClass::Method::SetTitle, title);
                B::AlertDialogBuilderClass::Call<Java::LocalRef<jobject>>(
                    builder, B::AlertDialogBuilderClass::Method::SetMessage, message);
                // With cancelling off, the back key and touches outside do not close the dialog,
                // so the user has to go through the button and onOk runs.
                B::AlertDialogBuilderClass::Call<Java::LocalRef<jobject>>(
                    builder, B::AlertDialogBuilderClass::Method::SetCancelable, false);
                auto listener = DialogClickListener(onOk);
                B::AlertDialogBuilderClass::Call<Java::LocalRef<jobject>>(
                    builder, B::AlertDialogBuilderClass::Method::SetPositiveButton, buttonText, listener);
                auto dialog = B::AlertDialogBuilderClass::Call<Java::LocalRef<jobject>>(
                    builder, B::AlertDialogBuilderClass::Method::Create);
                B::DialogClass::Call(dialog, B::DialogClass::Method::Show);
            } catch (...) {
                Engine::Log::Error("创建 Android 弹窗失败: " + Engine::CurrentExceptionMessage());
                // A caller waiting for the user's confirmation would otherwise never continue, so
                // a dialog that failed counts as confirmed. This path runs onOk on the UI thread,
                // like a click.
                if (onOk) {
                    onOk();
                }
            }
        });
    } catch (...) {
        // Reached when there is no activity or the work could not be handed over; onOk then runs
        // on the calling thread, before this method returns.
        Engine::Log::Error("显示 Android 弹窗失败: " + Engine::CurrentExceptionMessage());
        if (onOk) {
            onOk();
        }
    }
}

// Throws, like Current, when there is no activity to finish.
void AndroidActivity::Finish() {
    B::ActivityClass::Call(Current(), B::ActivityClass::Method::Finish);
}

}  // namespace AppShell
