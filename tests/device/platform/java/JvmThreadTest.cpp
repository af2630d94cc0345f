#include "platform/java/JavaException.h"
#include "platform/java/Jvm.h"
#include "platform/java/LocalFrame.h"
#include "platform/java/Proxy.h"
#include "testing/support/JavaSystemClass.h"
#include "tests/device/platform/java/FixtureClasses.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <stdlib.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Platform::Java::Testing {
namespace {

using Method = FixtureClass::Method;
using Text = std::optional<std::string>;
using TestSupport::SystemClass;

int CountAttached(const char* prefix) {
    return FixtureClass::CallStatic<std::int32_t>(Method::CountThreadsNamed, prefix);
}

TEST(JvmThreads, NativeThreadsAttachOnDemandAndDetachWhenTheyEnd) {
    constexpr int THREADS = 6;
    std::mutex mutex;
    std::condition_variable cv;
    int attached = 0;
    bool release = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([&, i] {
            pthread_setname_np(pthread_self(), ("qavo-attach-" + std::to_string(i)).c_str());
            LocalRef<jobject> fixture = FixtureClass::New(Method::New);  // attaches this thread
            EXPECT_EQ(FixtureClass::Call<std::int32_t>(fixture, Method::Add, i, 1), i + 1);
            std::unique_lock lock(mutex);
            ++attached;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
        });
    }
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return attached == THREADS; });
    }
    EXPECT_EQ(CountAttached("qavo-attach-"), THREADS);  // Java sees them, by their native names
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    cv.notify_all();
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(CountAttached("qavo-attach-"), 0);
}

// -Xcheck:jni reports a native frame holding more local references than it planned for. This
// checks that the report reaches the tests, so a silent loop below really means no leak.
TEST(JvmThreads, LeakedLocalReferencesAreReported) {
    TakeVmOutput();
    std::thread([] {
        JNIEnv* env = Jvm::Env();
        for (int i = 0; i < 100; ++i) {
            env->NewStringUTF("leak");  // deliberately not deleted
        }
    }).join();
    EXPECT_NE(TakeVmWarnings().find("exceeds capacity"), std::string::npos);
}

TEST(JvmThreads, HundredThousandCallsOnOneThreadLeakNoLocalReferences) {
    TakeVmOutput();
    std::thread([] {
        LocalRef<jobject> fixture = FixtureClass::New(Method::NewNamed, "名字", 1);
        LocalRef<jobject> calc =
            Proxy::Create(CALCULATOR, [](const ProxyCall& call) -> ProxyValue { return call.StringArg(0); });
        for (int i = 0; i < 100000; ++i) {
            FixtureClass::Call<Text>(fixture, Method::Describe);
            FixtureClass::CallStatic<Text>(Method::Echo, "😀");
            FixtureClass::Get<Text>(fixture, FixtureClass::Field::Name);
            if (i % 10 == 0) {
                LocalRef<jobject> made = FixtureClass::New(Method::New);
                FixtureClass::CallStatic<Text>(Method::CallEcho, calc, "x");
            }
        }
    }).join();
    EXPECT_EQ(TakeVmOutput(), "");
}

// The VM makes the new object's reference before it runs the constructor; when the constructor
// throws, that reference is never handed back and only a frame around the call frees it.
TEST(JvmThreads, ThrowingConstructorsLeakNoLocalReferences) {
    TakeVmOutput();
    std::thread([] {
        for (int i = 0; i < 100; ++i) {
            EXPECT_THROW(FixtureClass::New(Method::NewFailing, true, "refused"), JavaException);
        }
    }).join();
    EXPECT_EQ(TakeVmOutput(), "");
}

TEST(JvmThreads, LocalFrameFreesWhatItHolds) {
    TakeVmOutput();
    std::thread([] {
        JNIEnv* env = Jvm::Env();
        for (int round = 0; round < 100; ++round) {
            LocalFrame frame(env, 16);
            for (int i = 0; i < 10; ++i) {
                env->NewStringUTF("held by the frame");
            }
        }
    }).join();
    EXPECT_EQ(TakeVmOutput(), "");
}

TEST(Jvm, OneVmPerProcess) {
    EXPECT_TRUE(Jvm::IsRunning());
    EXPECT_THROW(Jvm::Start(), std::logic_error);
    EXPECT_THROW(Jvm::Attach(Jvm::Vm()), std::logic_error);
}

TEST(Jvm, ClassPathComesFromTheOptionThenTheEnvironmentThenTheExecutable) {
    const char* saved = std::getenv("QAVO_JAVA_CLASSPATH");
    const std::string savedValue = saved != nullptr ? saved : "";

    unsetenv("QAVO_JAVA_CLASSPATH");
    const std::vector<std::string> defaults = Jvm::DefaultClassPath();
    ASSERT_FALSE(defaults.empty());
    std::string joined;
    for (const auto& jar : defaults) {
        EXPECT_EQ(jar.substr(jar.size() - 4), ".jar");
        EXPECT_EQ(jar.find("/../"), std::string::npos);  // normalised
        joined += (joined.empty() ? "" : ":") + jar;
    }
    EXPECT_NE(joined.find("/lib/qavo-bridge.jar"), std::string::npos);
    EXPECT_EQ(Jvm::ResolveClassPath({}), joined);

    setenv("QAVO_JAVA_CLASSPATH", "/opt/a.jar:/opt/b.jar", 1);
    EXPECT_EQ(Jvm::ResolveClassPath({}), "/opt/a.jar:/opt/b.jar");
    JvmOptions explicitPath;
    explicitPath.classPath = std::vector<std::string>{"/x.jar", "/y"};
    EXPECT_EQ(Jvm::ResolveClassPath(explicitPath), "/x.jar:/y");

    if (saved != nullptr) {
        setenv("QAVO_JAVA_CLASSPATH", savedValue.c_str(), 1);
    } else {
        unsetenv("QAVO_JAVA_CLASSPATH");
    }
}

TEST(Jvm, SystemPropertiesReachTheVm) {
    EXPECT_EQ(SystemClass::CallStatic<Text>(SystemClass::Method::GetProperty, "qavo.test"), "true");
    EXPECT_EQ(SystemClass::CallStatic<Text>(SystemClass::Method::GetProperty, "qavo.absent"), std::nullopt);
}

}  // namespace
}  // namespace Platform::Java::Testing
