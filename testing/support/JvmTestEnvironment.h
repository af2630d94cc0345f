#pragma once

#include "platform/java/LocalRef.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// The one VM of a test program (JNI cannot start a second), on the project's jars plus any
// extra ones, with -Xcheck:jni: it reports JNI misuse (a call with an exception pending, a
// leaked local reference: "WARNING in native method", "WARNING: JNI local refs ... exceeds
// capacity"). Every such report fails the test during which it was printed, whatever the test
// did with the VM's output; a report printed between tests fails the program. Register it once
// per program:
//   const auto* const env = ::testing::AddGlobalTestEnvironment(new TestSupport::JvmTestEnvironment());
class JvmTestEnvironment : public ::testing::Environment {
public:
    explicit JvmTestEnvironment(std::vector<std::string> extraClassPath = {},
                                std::vector<std::pair<std::string, std::string>> systemProperties = {});
    void SetUp() override;
    void TearDown() override;

private:
    std::vector<std::string> m_extraClassPath;
    std::vector<std::pair<std::string, std::string>> m_systemProperties;
};

// What the VM has printed since the last call.
std::string TakeVmOutput();

// The VM's warnings since the last call, taken so that they fail no test: for a test that
// provokes one on purpose.
std::string TakeVmWarnings();

// A Java String[] as texts; a null element reads "<null>".
std::vector<std::string> ToStrings(const Platform::Java::LocalRef<jobject>& array);

}  // namespace TestSupport
