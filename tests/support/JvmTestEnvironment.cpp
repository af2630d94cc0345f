#include "tests/support/JvmTestEnvironment.h"

#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"

#include <iostream>
#include <mutex>

namespace TestSupport {
namespace {

std::mutex g_outputMutex;
std::string g_output;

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
        std::cerr << text;
    };
    Platform::Java::Jvm::Start(options);
}

void JvmTestEnvironment::TearDown() {
    const std::string output = TakeVmOutput();
    EXPECT_EQ(output.find("WARNING in native method"), std::string::npos) << output;
}

std::string TakeVmOutput() {
    std::lock_guard lock(g_outputMutex);
    return std::exchange(g_output, std::string());
}

std::vector<std::string> ToStrings(const Platform::Java::LocalRef<jobject>& array) {
    JNIEnv* env = Platform::Java::Jvm::Env();
    const auto items = static_cast<jobjectArray>(array.Get());
    std::vector<std::string> result;
    for (jsize i = 0; i < env->GetArrayLength(items); ++i) {
        Platform::Java::LocalRef<jstring> item(env, static_cast<jstring>(env->GetObjectArrayElement(items, i)));
        result.push_back(Platform::Java::FromJavaString(env, item.Get()).value_or("<null>"));
    }
    return result;
}

}  // namespace TestSupport
