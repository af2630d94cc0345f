/*
 * Starts the Java VM before the tests run, collects what it prints, and checks that output once
 * they are over. It also turns Java string arrays into C++ strings for the tests.
 */
#include "tests/app/AndroidStandIn.h"

#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"

#include <gtest/gtest.h>

#include <iostream>
#include <mutex>
#include <string>
#include <utility>

namespace AppTesting {

using Platform::Java::Jvm;
using Platform::Java::LocalRef;

namespace {

// Guards g_output, which the output callback appends to and TearDown reads.
std::mutex g_outputMutex;
std::string g_output;

// One VM for the whole program (JNI cannot start a second), with the project's jars. The run
// fails on any -Xcheck:jni report.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Platform::Java::JvmOptions options;
        options.classPath = Jvm::DefaultClassPath();
        options.vmOptions = {"-Xcheck:jni", "-Xmx256m"};
        options.vmOutput = [](std::string_view text) {
            std::lock_guard lock(g_outputMutex);
            g_output += text;
            std::cerr << text;
        };
        Jvm::Start(options);
    }

    void TearDown() override {
        std::lock_guard lock(g_outputMutex);
        // The JNI checker prints such a warning and lets the program go on, so without this search
        // the tests could pass in spite of it.
        EXPECT_EQ(g_output.find("WARNING in native method"), std::string::npos) << g_output;
    }
};

// The initializer registers the environment before main runs the tests. GoogleTest owns and
// deletes the object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

Strings ToStrings(const LocalRef<jobject>& array) {
    JNIEnv* env = Jvm::Env();
    const auto items = static_cast<jobjectArray>(array.Get());
    Strings result;
    for (jsize i = 0; i < env->GetArrayLength(items); ++i) {
        LocalRef<jstring> item(env, static_cast<jstring>(env->GetObjectArrayElement(items, i)));
        // A null element becomes a visible marker instead of being skipped, so positions in the
        // result match those in the Java array.
        result.push_back(Platform::Java::FromJavaString(env, item.Get()).value_or("<null>"));
    }
    return result;
}

}  // namespace AppTesting
