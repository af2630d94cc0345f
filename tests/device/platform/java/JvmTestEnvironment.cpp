#include "tests/device/platform/java/FixtureClasses.h"
#include "testing/support/JvmTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The project's jars and the test fixture jar.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::JvmTestEnvironment({QAVO_BRIDGE_TEST_JAR}, {{"qavo.test", "true"}}));

}  // namespace
