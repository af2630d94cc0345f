#pragma once

#include "platform-sdk/PlatformSdkStandInClasses.h"
#include "testing/support/AndroidStandIns.h"
#include "testing/support/JvmTestEnvironment.h"
#include "testing/support/PlatformSdkStandIn.h"

// The platform SDK stand-in as the helper's tests use it, and what the helper's actions
// reported, collected across threads.

#include "engine/LogSinks.h"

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

using TestSupport::Strings;
using TestSupport::SdkStandIn::AwaitAnswers;
using TestSupport::SdkStandIn::CallCount;
using TestSupport::SdkStandIn::Calls;
using TestSupport::SdkStandIn::OpenedPaymentPages;
using TestSupport::SdkStandIn::ResetStandIn;
using TestSupport::SdkStandIn::SetNoActivity;
using StandIns::PlatformSdk::StandInClass;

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
