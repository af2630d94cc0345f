#pragma once

// The test side of the Android framework stand-ins, for every test that runs them in the JVM:
// the stand-ins' control class, the records they keep of what the app did, and the current
// activity the app reads at start. The framework's own members are the app's tables
// (platform/java/AndroidClasses.h); these tables bind only what the stand-ins add.

#include "platform/java/AndroidClasses.h"
#include "platform/java/ClassTable.h"
#include "platform/java/EngineClasses.h"
#include "platform/java/LocalRef.h"

#include <string>
#include <vector>

namespace TestSupport {

using Strings = std::vector<std::string>;

#define QAVO_TEST_ANDROID_STANDIN_METHODS(X)                              \
    X(Reset, "reset", "()V", Static)                                      \
    X(Events, "events", "()[Ljava/lang/String;", Static)                  \
    X(EventThreads, "eventThreads", "()[Ljava/lang/String;", Static)      \
    X(IsFinishRequested, "isFinishRequested", "()Z", Static)              \
    X(ShowingDialogCount, "showingDialogCount", "()I", Static)            \
    X(PerformPositiveClick, "performPositiveClick", "()Z", Static)        \
    X(PressBack, "pressBack", "(I)Z", Static)                             \
    X(LatestWebPage, "latestWebPage", "()Landroid/host/WebPage;", Static) \
    X(AwaitUiIdle, "awaitUiIdle", "(I)Z", Static)
QAVO_JAVA_CLASS(AndroidStandInClass, "android/host/AndroidStandIn", QAVO_TEST_ANDROID_STANDIN_METHODS,
                QAVO_JAVA_NO_MEMBERS);

// What the stand-in window keeps of the flags and attributes the app set.
#define QAVO_TEST_WINDOW_STANDIN_METHODS(X)  \
    X(GetFlags, "getFlags", "()I", Instance) \
    X(AppliedAttributes, "appliedAttributes", "()Landroid/view/WindowManager$LayoutParams;", Instance)
QAVO_JAVA_CLASS(WindowStandInClass, "android/view/Window", QAVO_TEST_WINDOW_STANDIN_METHODS, QAVO_JAVA_NO_MEMBERS);

// A page of the stand-in web view, through which a test plays the page's reports.
#define QAVO_TEST_WEB_PAGE_METHODS(X)                                                \
    X(Navigation, "navigation", "(ILjava/lang/String;ZZZ)V", Instance)               \
    X(Started, "started", "(Ljava/lang/String;)V", Instance)                         \
    X(Committed, "committed", "(Ljava/lang/String;ZZ)V", Instance)                   \
    X(Finished, "finished", "(Ljava/lang/String;)V", Instance)                       \
    X(Failed, "failed", "(Ljava/lang/String;ZILjava/lang/String;)V", Instance)       \
    X(HttpError, "httpError", "(Ljava/lang/String;ZILjava/lang/String;)V", Instance) \
    X(Evaluated, "evaluated", "(ILjava/lang/String;)V", Instance)                    \
    X(Console, "console", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", Instance)
QAVO_JAVA_CLASS(WebPageStandInClass, "android/host/WebPage", QAVO_TEST_WEB_PAGE_METHODS, QAVO_JAVA_NO_MEMBERS);

// A new activity, made the current one as the host does at start.
inline Platform::Java::LocalRef<jobject> MakeCurrentActivity() {
    using Platform::Java::Android::ActivityClass;
    auto activity = ActivityClass::New(ActivityClass::Method::Construct);
    Platform::Java::EnginePlayerClass::SetStatic(Platform::Java::EnginePlayerClass::Field::CurrentActivity, activity);
    return activity;
}

inline void ClearCurrentActivity() {
    Platform::Java::EnginePlayerClass::SetStatic(Platform::Java::EnginePlayerClass::Field::CurrentActivity, nullptr);
}

}  // namespace TestSupport
