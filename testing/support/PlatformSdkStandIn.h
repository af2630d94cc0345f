#pragma once

// The test side of the platform SDK stand-in, for every test that runs it in the JVM: its control
// class, and the records it keeps of what the SDK was asked.

#include "platform/java/ClassTable.h"
#include "testing/support/AndroidStandIns.h"

#include <cstdint>
#include <string>

namespace TestSupport::SdkStandIn {

#define QAVO_TEST_STANDIN_METHODS(X)                                                                              \
    X(Reset, "reset", "()V", Static)                                                                              \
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
QAVO_JAVA_CLASS(StandInClass, "games/qavo/sdk/sandbox/StandIn", QAVO_TEST_STANDIN_METHODS, QAVO_JAVA_NO_MEMBERS);

// Back to a clean scripted stand-in with a fresh current activity.
void ResetStandIn();
void SetNoActivity();
// The stand-in in HTTP mode against the sandbox platform at `baseUrl`, with a fresh current
// activity.
void UseSandbox(const std::string& baseUrl);
// The stand-in's record of calls, e.g. "validate(token=abc)" (the newest ones), and how many
// calls of a method ("loginEvent") it counted.
Strings Calls();
std::int64_t CallCount(const std::string& method);
Strings OpenedPaymentPages();
// Waits (bounded) until the stand-in delivered every answer it started.
bool AwaitAnswers();

}  // namespace TestSupport::SdkStandIn
