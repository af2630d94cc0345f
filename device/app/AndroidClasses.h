#pragma once

// The Android classes the app shell calls through the Java bridge, one table per class with the
// JNI signature of every member next to the name the code uses.

#include "platform/java/ClassTable.h"
#include "platform/java/EngineClasses.h"

namespace AppShell::Android {

using PlayerClass = Platform::Java::EnginePlayerClass;

#define QAVO_ACTIVITY_METHODS(X)                                           \
    X(RunOnUiThread, "runOnUiThread", "(Ljava/lang/Runnable;)V", Instance) \
    X(GetWindow, "getWindow", "()Landroid/view/Window;", Instance)         \
    X(Finish, "finish", "()V", Instance)
QAVO_JAVA_CLASS(ActivityClass, "android/app/Activity", QAVO_ACTIVITY_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_WINDOW_METHODS(X)                                                                 \
    X(ClearFlags, "clearFlags", "(I)V", Instance)                                              \
    X(AddFlags, "addFlags", "(I)V", Instance)                                                  \
    X(GetAttributes, "getAttributes", "()Landroid/view/WindowManager$LayoutParams;", Instance) \
    X(SetAttributes, "setAttributes", "(Landroid/view/WindowManager$LayoutParams;)V", Instance)
QAVO_JAVA_CLASS(WindowClass, "android/view/Window", QAVO_WINDOW_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_LAYOUT_PARAMS_FIELDS(X)                                                                 \
    X(LayoutInDisplayCutoutModeShortEdges, "LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES", "I", Static) \
    X(LayoutInDisplayCutoutMode, "layoutInDisplayCutoutMode", "I", Instance)
QAVO_JAVA_CLASS(LayoutParamsClass, "android/view/WindowManager$LayoutParams", QAVO_JAVA_NO_MEMBERS,
                QAVO_LAYOUT_PARAMS_FIELDS);

#define QAVO_TOAST_METHODS(X)                                                                                     \
    X(MakeText, "makeText", "(Landroid/content/Context;Ljava/lang/CharSequence;I)Landroid/widget/Toast;", Static) \
    X(Show, "show", "()V", Instance)
#define QAVO_TOAST_FIELDS(X) X(LengthShort, "LENGTH_SHORT", "I", Static)
QAVO_JAVA_CLASS(ToastClass, "android/widget/Toast", QAVO_TOAST_METHODS, QAVO_TOAST_FIELDS);

#define QAVO_ALERT_BUILDER_METHODS(X)                                                                                 \
    X(Construct, "<init>", "(Landroid/content/Context;)V", Instance)                                                  \
    X(SetTitle, "setTitle", "(Ljava/lang/CharSequence;)Landroid/app/AlertDialog$Builder;", Instance)                  \
    X(SetMessage, "setMessage", "(Ljava/lang/CharSequence;)Landroid/app/AlertDialog$Builder;", Instance)              \
    X(SetCancelable, "setCancelable", "(Z)Landroid/app/AlertDialog$Builder;", Instance)                               \
    X(SetPositiveButton, "setPositiveButton",                                                                         \
      "(Ljava/lang/CharSequence;Landroid/content/DialogInterface$OnClickListener;)Landroid/app/AlertDialog$Builder;", \
      Instance)                                                                                                       \
    X(Create, "create", "()Landroid/app/AlertDialog;", Instance)
QAVO_JAVA_CLASS(AlertDialogBuilderClass, "android/app/AlertDialog$Builder", QAVO_ALERT_BUILDER_METHODS,
                QAVO_JAVA_NO_MEMBERS);

#define QAVO_DIALOG_METHODS(X) X(Show, "show", "()V", Instance)
QAVO_JAVA_CLASS(DialogClass, "android/app/Dialog", QAVO_DIALOG_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_DIALOG_INTERFACE_METHODS(X) X(Dismiss, "dismiss", "()V", Instance)
QAVO_JAVA_CLASS(DialogInterfaceClass, "android/content/DialogInterface", QAVO_DIALOG_INTERFACE_METHODS,
                QAVO_JAVA_NO_MEMBERS);

}  // namespace AppShell::Android
