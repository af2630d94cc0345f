#pragma once

#include "testing/support/JvmTestEnvironment.h"

// The test side of the Android stand-ins: the record of what the app showed, the activity and
// its window.

#include "platform/java/ClassTable.h"
#include "platform/java/EngineClasses.h"
#include "platform/java/LocalRef.h"

#include <string>
#include <vector>

namespace AppTesting {

// The signature has to match the Java declaration exactly, because JNI looks a method up by name
// and signature together. For example, "(I)Z" takes an int and returns a boolean.
#define QAVO_TEST_ANDROID_STANDIN_METHODS(X)                         \
    X(Reset, "reset", "()V", Static)                                 \
    X(Events, "events", "()[Ljava/lang/String;", Static)             \
    X(EventThreads, "eventThreads", "()[Ljava/lang/String;", Static) \
    X(IsFinishRequested, "isFinishRequested", "()Z", Static)         \
    X(ShowingDialogCount, "showingDialogCount", "()I", Static)       \
    X(PerformPositiveClick, "performPositiveClick", "()Z", Static)   \
    X(PressBack, "pressBack", "(I)Z", Static)                        \
    X(AwaitUiIdle, "awaitUiIdle", "(I)Z", Static)
QAVO_JAVA_CLASS(AndroidStandInClass, "android/host/AndroidStandIn", QAVO_TEST_ANDROID_STANDIN_METHODS,
                QAVO_JAVA_NO_MEMBERS);

#define QAVO_TEST_ACTIVITY_METHODS(X) \
    X(New, "<init>", "()V", Instance) \
    X(GetWindow, "getWindow", "()Landroid/view/Window;", Instance)
QAVO_JAVA_CLASS(TestActivityClass, "android/app/Activity", QAVO_TEST_ACTIVITY_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_TEST_WINDOW_METHODS(X)          \
    X(GetFlags, "getFlags", "()I", Instance) \
    X(AppliedAttributes, "appliedAttributes", "()Landroid/view/WindowManager$LayoutParams;", Instance)
QAVO_JAVA_CLASS(TestWindowClass, "android/view/Window", QAVO_TEST_WINDOW_METHODS, QAVO_JAVA_NO_MEMBERS);

// CutoutMode is a field, so its signature is the bare type "I" with no parentheses. The dollar
// sign in the class name is how the JVM names a nested class.
#define QAVO_TEST_LAYOUT_PARAMS_FIELDS(X) X(CutoutMode, "layoutInDisplayCutoutMode", "I", Instance)
QAVO_JAVA_CLASS(TestLayoutParamsClass, "android/view/WindowManager$LayoutParams", QAVO_JAVA_NO_MEMBERS,
                QAVO_TEST_LAYOUT_PARAMS_FIELDS);

using TestPlayerClass = Platform::Java::EnginePlayerClass;

using Strings = std::vector<std::string>;

using TestSupport::ToStrings;

}  // namespace AppTesting
