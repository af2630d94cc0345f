/*
 * Registers the JVM environment during static initialisation, so that GoogleTest, which takes
 * ownership, sets it up before the first test.
 */
#include "testing/support/JvmTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TestSupport::JvmTestEnvironment());

}  // namespace
