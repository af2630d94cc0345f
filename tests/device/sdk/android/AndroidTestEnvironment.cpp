/*
 * Registers the JVM environment with GoogleTest before the tests run and implements the recorder,
 * whose events and thread ids change together under one lock, so that equal positions in the two
 * lists belong to the same call.
 */
#include "tests/device/sdk/android/StandIn.h"
#include "testing/support/JvmTestEnvironment.h"

#include <gtest/gtest.h>

#include <utility>

namespace Qavo::Sdk::Veyl::Android::Testing {

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TestSupport::JvmTestEnvironment());

}  // namespace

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
    // Returns a copy, which the caller can read without the lock.
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<std::thread::id> Recorder::Threads() const {
    std::lock_guard lock(m_mutex);
    return m_threads;
}

}  // namespace Qavo::Sdk::Veyl::Android::Testing
