#pragma once

#include "testing/support/AndroidStandIns.h"
#include "testing/support/JvmTestEnvironment.h"

// The test side of the platform SDK stand-in: its control class, and what the helper's actions
// reported, collected across threads.

#include "engine/LogSinks.h"
#include "platform/java/ClassTable.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace Engine {
// Readable log entries in failure messages.
inline void PrintTo(const LogEntry& entry, std::ostream* out) {
    *out << ToString(entry.level) << ": " << entry.text;
}
}  // namespace Engine

namespace Qavo::Sdk::Veyl::Android::Testing {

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

using TestSupport::Strings;

// Back to a clean scripted stand-in with a fresh current activity.
void ResetStandIn();
void SetNoActivity();
// The stand-in's record of calls, e.g. "validate(token=abc)" (the newest ones), and how many
// calls of a method ("loginEvent") it counted.
Strings Calls();
std::int64_t CallCount(const std::string& method);
Strings OpenedPaymentPages();
// Waits (bounded) until the stand-in delivered every answer it started.
bool AwaitAnswers();

// What the actions received, in order, with the thread each ran on. Thread-safe.
class Recorder {
public:
    void Add(std::string event);
    void Clear();
    Strings Events() const;
    std::vector<std::thread::id> Threads() const;

private:
    mutable std::mutex m_mutex;
    Strings m_events;
    std::vector<std::thread::id> m_threads;
};

// Everything the VM printed since the last call (-Xcheck:jni reports among it).
using TestSupport::TakeVmOutput;
using TestSupport::ToStrings;

}  // namespace Qavo::Sdk::Veyl::Android::Testing
