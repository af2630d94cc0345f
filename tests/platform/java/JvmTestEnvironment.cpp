#include "platform/java/Jvm.h"
#include "tests/platform/java/FixtureClasses.h"

#include <gtest/gtest.h>

#include <iostream>
#include <mutex>

namespace Platform::Java::Testing {

namespace {

std::mutex g_outputMutex;
std::string g_output;

// One VM for the whole test program (JNI cannot start a second one). -Xcheck:jni makes the VM
// report JNI misuse (calls with an exception pending, leaked local references); the report
// arrives through the output hook, and the tests fail on any of it.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        JvmOptions options;
        std::vector<std::string> classPath = Jvm::DefaultClassPath();
        classPath.emplace_back(QAVO_BRIDGE_TEST_JAR);
        options.classPath = classPath;
        options.vmOptions = {"-Xcheck:jni", "-Xmx256m"};
        options.systemProperties = {{"qavo.test", "true"}};
        options.vmOutput = [](std::string_view text) {
            std::lock_guard lock(g_outputMutex);
            g_output += text;
            std::cerr << text;
        };
        Jvm::Start(options);
    }

    void TearDown() override {
        const std::string output = TakeVmOutput();
        EXPECT_EQ(output.find("WARNING in native method"), std::string::npos) << output;
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

std::string TakeVmOutput() {
    std::lock_guard lock(g_outputMutex);
    return std::exchange(g_output, std::string());
}

}  // namespace Platform::Java::Testing
