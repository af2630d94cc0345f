#include "platform/http/HttpUrlConnectionBackend.h"
#include "tests/device/engine/web/WebRequestBackendCase.h"
#include "testing/support/JvmTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QavoTest {

// The JDK's stack types an empty POST as a form and knows no PATCH (Android's does both the
// other way), and neither can send a body with GET: they would turn the request into a POST.
std::vector<WebRequestBackendCase> WebRequestBackendCases() {
    return {{"HttpURLConnection", [] { return std::make_unique<Platform::Http::HttpUrlConnectionBackend>(); },
             "Connection refused", std::string("application/x-www-form-urlencoded"), false, false}};
}

}  // namespace QavoTest

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TestSupport::JvmTestEnvironment());

}  // namespace
