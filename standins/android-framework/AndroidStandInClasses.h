#pragma once

// Class tables of what the Android framework stand-ins add to Android's classes, one per class,
// for the desktop host and the tests alike: the control class through which a host draws the
// stand-ins and a test observes them, their pages and UI thread, and the members the stand-in
// window and dialog keep for tests. Android's own members are the app's tables
// (platform/java/AndroidClasses.h).

#include "platform/java/ClassTable.h"

namespace StandIns::Android {

// The stand-ins' control class: the hosts that draw them, and the records of what the app did.
#define QAVO_STANDIN_ANDROID_STANDIN_METHODS(X)                                  \
    X(SetHost, "setHost", "(Landroid/host/AndroidHost;)V", Static)               \
    X(SetWebViewHost, "setWebViewHost", "(Landroid/host/WebViewHost;)V", Static) \
    X(Reset, "reset", "()V", Static)                                             \
    X(Events, "events", "()[Ljava/lang/String;", Static)                         \
    X(EventThreads, "eventThreads", "()[Ljava/lang/String;", Static)             \
    X(IsFinishRequested, "isFinishRequested", "()Z", Static)                     \
    X(ShowingDialogCount, "showingDialogCount", "()I", Static)                   \
    X(PerformPositiveClick, "performPositiveClick", "()Z", Static)               \
    X(PressBack, "pressBack", "(I)Z", Static)                                    \
    X(LatestWebPage, "latestWebPage", "()Landroid/host/WebPage;", Static)        \
    X(AwaitUiIdle, "awaitUiIdle", "(I)Z", Static)
QAVO_JAVA_CLASS(AndroidStandInClass, "android/host/AndroidStandIn", QAVO_STANDIN_ANDROID_STANDIN_METHODS,
                QAVO_JAVA_NO_MEMBERS);

// A page of the stand-in web view, through which whoever draws it reports what the page did.
#define QAVO_STANDIN_WEB_PAGE_METHODS(X)                                             \
    X(Id, "id", "()I", Instance)                                                     \
    X(Navigation, "navigation", "(ILjava/lang/String;ZZZ)V", Instance)               \
    X(Started, "started", "(Ljava/lang/String;)V", Instance)                         \
    X(Committed, "committed", "(Ljava/lang/String;ZZ)V", Instance)                   \
    X(Finished, "finished", "(Ljava/lang/String;)V", Instance)                       \
    X(Failed, "failed", "(Ljava/lang/String;ZILjava/lang/String;)V", Instance)       \
    X(HttpError, "httpError", "(Ljava/lang/String;ZILjava/lang/String;)V", Instance) \
    X(Evaluated, "evaluated", "(ILjava/lang/String;)V", Instance)                    \
    X(Console, "console", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", Instance)
QAVO_JAVA_CLASS(WebPageClass, "android/host/WebPage", QAVO_STANDIN_WEB_PAGE_METHODS, QAVO_JAVA_NO_MEMBERS);

// The stand-ins' UI thread, which a host feeds from its own.
#define QAVO_STANDIN_UI_THREAD_METHODS(X) X(Post, "post", "(Ljava/lang/Runnable;)V", Static)
QAVO_JAVA_CLASS(UiThreadClass, "android/host/UiThread", QAVO_STANDIN_UI_THREAD_METHODS, QAVO_JAVA_NO_MEMBERS);

// What the stand-in window keeps of the flags and attributes the app set.
#define QAVO_STANDIN_WINDOW_METHODS(X)       \
    X(GetFlags, "getFlags", "()I", Instance) \
    X(AppliedAttributes, "appliedAttributes", "()Landroid/view/WindowManager$LayoutParams;", Instance)
QAVO_JAVA_CLASS(WindowStandInClass, "android/view/Window", QAVO_STANDIN_WINDOW_METHODS, QAVO_JAVA_NO_MEMBERS);

// What the stand-in dialog shows, and the user's answers to it.
#define QAVO_STANDIN_ALERT_DIALOG_METHODS(X)                                            \
    X(GetTitleText, "getTitleText", "()Ljava/lang/String;", Instance)                   \
    X(GetMessageText, "getMessageText", "()Ljava/lang/String;", Instance)               \
    X(GetPositiveButtonText, "getPositiveButtonText", "()Ljava/lang/String;", Instance) \
    X(IsCancelable, "isCancelable", "()Z", Instance)                                    \
    X(PerformPositiveClick, "performPositiveClick", "()Z", Instance)                    \
    X(OnBackPressed, "onBackPressed", "()V", Instance)
QAVO_JAVA_CLASS(AlertDialogClass, "android/app/AlertDialog", QAVO_STANDIN_ALERT_DIALOG_METHODS, QAVO_JAVA_NO_MEMBERS);

}  // namespace StandIns::Android
