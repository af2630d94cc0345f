#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "tests/sdk/android/StandIn.h"

#include <gtest/gtest.h>

#include <iostream>
#include <utility>

namespace Qavo::Sdk::Veyl::Android::Testing {

using Platform::Java::Jvm;
using Platform::Java::LocalRef;

namespace {

std::mutex g_outputMutex;
std::string g_output;

// One VM for the whole program (JNI cannot start a second). -Xcheck:jni reports JNI misuse
// (a call with an exception pending, a wrong reference kind); the run fails on any report.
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
        const std::string output = TakeVmOutput();
        EXPECT_EQ(output.find("WARNING in native method"), std::string::npos) << output;
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

Strings ToStrings(const LocalRef<jobject>& array) {
    JNIEnv* env = Jvm::Env();
    const auto items = static_cast<jobjectArray>(array.Get());
    Strings result;
    for (jsize i = 0; i < env->GetArrayLength(items); ++i) {
        LocalRef<jstring> item(env, static_cast<jstring>(env->GetObjectArrayElement(items, i)));
        result.push_back(Platform::Java::FromJavaString(env, item.Get()).value_or("<null>"));
    }
    return result;
}

}  // namespace

void ResetStandIn() {
    StandInClass::CallStatic(StandInClass::Method::Reset);
    StandInClass::CallStatic(StandInClass::Method::UseScripted);
    TestPlayerClass::SetStatic(TestPlayerClass::Field::CurrentActivity, ActivityClass::New(ActivityClass::Method::New));
}

void SetNoActivity() {
    TestPlayerClass::SetStatic(TestPlayerClass::Field::CurrentActivity, nullptr);
}

Strings Calls() {
    return ToStrings(StandInClass::CallStatic<LocalRef<jobject>>(StandInClass::Method::Calls));
}

Strings OpenedPaymentPages() {
    return ToStrings(StandInClass::CallStatic<LocalRef<jobject>>(StandInClass::Method::OpenedPaymentPages));
}

bool AwaitAnswers() {
    return StandInClass::CallStatic<bool>(StandInClass::Method::AwaitAnswers, 10000);
}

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
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<std::thread::id> Recorder::Threads() const {
    std::lock_guard lock(m_mutex);
    return m_threads;
}

std::string TakeVmOutput() {
    std::lock_guard lock(g_outputMutex);
    return std::exchange(g_output, std::string());
}

}  // namespace Qavo::Sdk::Veyl::Android::Testing
