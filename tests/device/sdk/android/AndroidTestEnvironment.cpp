#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "tests/device/sdk/android/StandIn.h"
#include "testing/support/JvmTestEnvironment.h"

#include <gtest/gtest.h>

#include <utility>

namespace Qavo::Sdk::Veyl::Android::Testing {

using Platform::Java::Jvm;
using Platform::Java::LocalRef;

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TestSupport::JvmTestEnvironment());

}  // namespace

void ResetStandIn() {
    StandInClass::CallStatic(StandInClass::Method::Reset);
    StandInClass::CallStatic(StandInClass::Method::UseScripted);
    TestSupport::MakeCurrentActivity();
}

void SetNoActivity() {
    TestSupport::ClearCurrentActivity();
}

Strings Calls() {
    return ToStrings(StandInClass::CallStatic<LocalRef<jobject>>(StandInClass::Method::Calls));
}

std::int64_t CallCount(const std::string& method) {
    return StandInClass::CallStatic<std::int64_t>(StandInClass::Method::CallCount, method);
}

Strings OpenedPaymentPages() {
    return ToStrings(StandInClass::CallStatic<LocalRef<jobject>>(StandInClass::Method::OpenedPaymentPages));
}

bool AwaitAnswers() {
    return StandInClass::CallStatic<bool>(StandInClass::Method::AwaitAnswers, 10000);
}

void Recorder::Add(std::string event) {
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
    m_threads.push_back(std::this_thread::get_id());
}

void Recorder::Clear() {
    std::lock_guard lock(m_mutex);
    m_events.clear();
    m_threads.clear();
}

Strings Recorder::Events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<std::thread::id> Recorder::Threads() const {
    std::lock_guard lock(m_mutex);
    return m_threads;
}

}  // namespace Qavo::Sdk::Veyl::Android::Testing
