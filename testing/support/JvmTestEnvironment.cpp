/*
 * Starts the test program's VM and watches what it prints for warnings. The output callback adds
 * each piece of text to two buffers under one mutex: g_output for tests that read it, and
 * g_unchecked for the warning check. VmWarningCheck empties the second after each test, and
 * TearDown does so a last time.
 */
#include "testing/support/JvmTestEnvironment.h"

#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"

#include <iostream>
#include <mutex>

namespace TestSupport {
namespace {

std::mutex g_outputMutex;
std::string g_output;
// The VM's output since the last check for warnings; TakeVmOutput leaves it alone, so a test
// that clears the output cannot hide a report.
std::string g_unchecked;

// A line of the VM's output that reports JNI misuse.
std::string WarningLines(const std::string& output) {
    std::string warnings;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // Keeps the newline with its line, so the warnings can be joined as they are. For
        // "ok\nWARNING x\n" the pieces are 0 to 3 and 3 to 13, and only the second is kept. A last
        // line without a newline ends at the size.
        end = end == std::string::npos ? output.size() : end + 1;
        const std::string_view line(output.data() + start, end - start);
        if (line.find("WARNING") != std::string_view::npos) {
            warnings += line;
        }
        start = end;
    }
    return warnings;
}

// Fails the test during which the VM reported JNI misuse.
class VmWarningCheck : public ::testing::EmptyTestEventListener {
public:
    // GoogleTest calls end events in reverse order of registration, so this appended listener adds
    // its failure before the default printer reports the test's result.
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
        const std::string warnings = TakeVmWarnings();
        if (!warnings.empty()) {
            ADD_FAILURE() << "The VM reported JNI misuse during this test:\n" << warnings;
        }
    }
};

}  // namespace

JvmTestEnvironment::JvmTestEnvironment(std::vector<std::string> extraClassPath,
                                       std::vector<std::pair<std::string, std::string>> systemProperties)
    : m_extraClassPath(std::move(extraClassPath)), m_systemProperties(std::move(systemProperties)) {}

void JvmTestEnvironment::SetUp() {
    Platform::Java::JvmOptions options;
    std::vector<std::string> classPath = Platform::Java::Jvm::DefaultClassPath();
    classPath.insert(classPath.end(), m_extraClassPath.begin(), m_extraClassPath.end());
    options.classPath = classPath;
    options.vmOptions = {"-Xcheck:jni", "-Xmx256m"};
    options.systemProperties = m_systemProperties;
    options.vmOutput = [](std::string_view text) {
        std::lock_guard lock(g_outputMutex);
        g_output += text;
        g_unchecked += text;
        // Still shown on the console, as both buffers are emptied without printing.
        std::cerr << text;
    };
    Platform::Java::Jvm::Start(options);
    // Released by GoogleTest with the listener list.
    ::testing::UnitTest::GetInstance()->listeners().Append(new VmWarningCheck());
}

void JvmTestEnvironment::TearDown() {
    // Finds what was printed after the last test's check. A report that falls between two tests
    // stays in g_unchecked until the check of the later one.
    const std::string warnings = TakeVmWarnings();
    EXPECT_EQ(warnings, "") << "The VM reported JNI misuse outside any test";
}

std::string TakeVmOutput() {
    // exchange reads and empties the buffer under one lock, so text that arrives meanwhile is
    // neither lost nor returned twice.
    std::lock_guard lock(g_outputMutex);
    return std::exchange(g_output, std::string());
}

std::string TakeVmWarnings() {
    std::lock_guard lock(g_outputMutex);
    return WarningLines(std::exchange(g_unchecked, std::string()));
}

std::vector<std::string> ToStrings(const Platform::Java::LocalRef<jobject>& array) {
    JNIEnv* env = Platform::Java::Jvm::Env();
    const auto items = static_cast<jobjectArray>(array.Get());
    std::vector<std::string> result;
    for (jsize i = 0; i < env->GetArrayLength(items); ++i) {
        // Every GetObjectArrayElement call makes a new local reference, so each is held by a
        // LocalRef that lasts one pass; the array itself must not be null.
        Platform::Java::LocalRef<jstring> item(env, static_cast<jstring>(env->GetObjectArrayElement(items, i)));
        result.push_back(Platform::Java::FromJavaString(env, item.Get()).value_or("<null>"));
    }
    return result;
}

}  // namespace TestSupport
