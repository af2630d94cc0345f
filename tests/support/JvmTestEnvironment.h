#pragma once

#include "platform/java/LocalRef.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// The one VM of a test program (JNI cannot start a second), on the project's jars plus any
// extra ones, with -Xcheck:jni: it reports JNI misuse (a call with an exception pending, a
// leaked local reference) and the run fails on any such report. Register it once per program:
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

// A Java String[] as texts; a null element reads "<null>".
std::vector<std::string> ToStrings(const Platform::Java::LocalRef<jobject>& array);

}  // namespace TestSupport
