#pragma once

// The class table of the platform SDK stand-in's control class (games.qavo.sdk.sandbox, not SDK
// API), for the desktop host and the tests alike: where it opens payment pages, which page request
// its calls belong to and who hears them, its scripted answers, and the records it keeps of what
// the SDK was asked. The SDK's own classes are the
// app's tables (sdk/bridge/android/PlatformSdkJavaClasses.h).

#include "platform/java/ClassTable.h"

namespace StandIns::PlatformSdk {

#define QAVO_STANDIN_PLATFORM_SDK_METHODS(X)                                                                      \
    X(SetPaymentPageOpener, "setPaymentPageOpener", "(Lgames/qavo/sdk/sandbox/PaymentPageOpener;)V", Static)      \
    X(Reset, "reset", "()V", Static)                                                                              \
    X(SetRequestId, "setRequestId", "(J)V", Static)                                                               \
    X(SetListener, "setListener", "(Lgames/qavo/sdk/sandbox/StandInListener;)V", Static)                          \
    X(UseScripted, "useScripted", "()V", Static)                                                                  \
    X(ScriptLoginSuccess, "scriptLoginSuccess", "(Ljava/lang/String;Z)V", Static)                                 \
    X(ScriptLoginFailure, "scriptLoginFailure", "(Ljava/lang/String;)V", Static)                                  \
    X(ScriptLogoutSuccess, "scriptLogoutSuccess", "()V", Static)                                                  \
    X(ScriptLogoutFailure, "scriptLogoutFailure", "(Ljava/lang/String;)V", Static)                                \
    X(ScriptHttpResult, "scriptHttpResult", "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;)V", Static) \
    X(ScriptThrow, "scriptThrow", "(Ljava/lang/String;Ljava/lang/String;)V", Static)                              \
    X(ScriptAnswerOnCallerThread, "scriptAnswerOnCallerThread", "(Ljava/lang/String;Z)V", Static)                 \
    X(Calls, "calls", "()[Ljava/lang/String;", Static)                                                            \
    X(CallCount, "callCount", "(Ljava/lang/String;)J", Static)                                                    \
    X(ClearCalls, "clearCalls", "()V", Static)                                                                    \
    X(AwaitAnswers, "awaitAnswers", "(I)Z", Static)                                                               \
    X(OpenedPaymentPages, "openedPaymentPages", "()[Ljava/lang/String;", Static)
QAVO_JAVA_CLASS(StandInClass, "games/qavo/sdk/sandbox/StandIn", QAVO_STANDIN_PLATFORM_SDK_METHODS,
                QAVO_JAVA_NO_MEMBERS);

}  // namespace StandIns::PlatformSdk
