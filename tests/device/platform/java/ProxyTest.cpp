#include "platform/java/JavaBindingError.h"
#include "platform/java/JavaException.h"
#include "platform/java/Jvm.h"
#include "platform/java/Proxy.h"
#include "tests/device/platform/java/FixtureClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace Platform::Java::Testing {
namespace {

using Calc = CalculatorClass::Method;
using Method = FixtureClass::Method;
using Text = std::optional<std::string>;

// A Calculator in C++: answers every method with the argument accessors and result kinds.
ProxyValue Calculate(const ProxyCall& call) {
    const std::string& name = call.Method();
    if (name == "add")
        return call.IntArg(0) + call.IntArg(1);
    if (name == "echo")
        return call.StringArg(0);
    if (name == "twice")
        return call.LongArg(0) * 2;
    if (name == "half")
        return call.DoubleArg(0) / 2;
    if (name == "negate")
        return !call.BoolArg(0);
    if (name == "touch")
        throw std::runtime_error("触摸失败 😀");
    if (name == "pass")
        return LocalRef<jobject>(call.Env(), call.Env()->NewLocalRef(call.Arg(0)));
    throw std::logic_error("unexpected method " + name);
}

// Waits for the VM to collect garbage and run its Cleaner; GC timing is the VM's, not ours.
template <typename Done>
bool CollectUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        FixtureClass::CallStatic(Method::Collect);
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(Proxy, ArgumentsAndResultsOfEveryKind) {
    LocalRef<jobject> calc = Proxy::Create(CALCULATOR, Calculate);
    LocalRef<jobject> other = FixtureClass::New(Method::New);

    EXPECT_EQ(CalculatorClass::Call<std::int32_t>(calc, Calc::Add, 2, 40), 42);
    EXPECT_EQ(CalculatorClass::Call<Text>(calc, Calc::Echo, "再按一次退出應用😀"), "再按一次退出應用😀");
    EXPECT_EQ(CalculatorClass::Call<Text>(calc, Calc::Echo, nullptr), std::nullopt);
    EXPECT_EQ(CalculatorClass::Call<Text>(calc, Calc::Echo, ""), "");
    EXPECT_EQ(CalculatorClass::Call<std::int64_t>(calc, Calc::Twice, std::int64_t{1} << 40), std::int64_t{1} << 41);
    EXPECT_EQ(CalculatorClass::Call<double>(calc, Calc::Half, 5.0), 2.5);
    EXPECT_FALSE(CalculatorClass::Call<bool>(calc, Calc::Negate, true));
    LocalRef<jobject> passed = CalculatorClass::Call<LocalRef<jobject>>(calc, Calc::Pass, other);
    EXPECT_TRUE(Jvm::Env()->IsSameObject(passed.Get(), other.Get()));

    // And when Java is the caller.
    EXPECT_EQ(FixtureClass::CallStatic<std::int32_t>(Method::CallAdd, calc, 20, 22), 42);
    EXPECT_EQ(FixtureClass::CallStatic<Text>(Method::CallEcho, calc, "🎮"), "🎮");
}

TEST(Proxy, PrimitiveResultsAreUnboxedToTheDeclaredType) {
    // int answers for long and double methods, as a handler naturally writes them.
    LocalRef<jobject> calc = Proxy::Create(CALCULATOR, [](const ProxyCall& call) -> ProxyValue {
        return call.Method() == "twice" || call.Method() == "half" ? ProxyValue(7) : ProxyValue();
    });
    EXPECT_EQ(CalculatorClass::Call<std::int64_t>(calc, Calc::Twice, std::int64_t{1}), 7);
    EXPECT_EQ(CalculatorClass::Call<double>(calc, Calc::Half, 1.0), 7.0);
    try {
        CalculatorClass::Call<std::int32_t>(calc, Calc::Add, 1, 2);  // no answer for an int method
        FAIL() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.ClassName(), "java.lang.IllegalStateException");
        EXPECT_EQ(std::string(e.what()),
                  "native handler returned no value for public abstract int engine.bridgetest.Calculator.add(int,int)");
    }
}

// A C++ failure becomes a RuntimeException with its message; a Java one thrown inside the
// handler reaches the caller unchanged.
TEST(Proxy, HandlerFailuresReachTheCallerAsJavaExceptions) {
    const struct {
        const char* name;
        ProxyHandler handler;
        std::function<void(const LocalRef<jobject>&)> call;
        const char* className;
        const char* message;
    } cases[] = {
        {"a C++ exception", Calculate, [](const LocalRef<jobject>& calc) { CalculatorClass::Call(calc, Calc::Touch); },
         "java.lang.RuntimeException", "触摸失败 😀"},
        {"a wrongly typed argument read",
         [](const ProxyCall& call) -> ProxyValue { return call.IntArg(0); },
         [](const LocalRef<jobject>& calc) { CalculatorClass::Call<Text>(calc, Calc::Echo, "x"); }, "java.lang.RuntimeException",
         "echo: argument 1 is not an int"},
        {"a Java exception",
         [](const ProxyCall&) -> ProxyValue {
             LocalRef<jobject> fixture = FixtureClass::New(Method::New);
             FixtureClass::Call(fixture, Method::Fail, "inner");
             return {};
         },
         [](const LocalRef<jobject>& calc) { CalculatorClass::Call(calc, Calc::Touch); }, "java.lang.IllegalStateException", "inner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalRef<jobject> calc = Proxy::Create(CALCULATOR, c.handler);
        try {
            c.call(calc);
            ADD_FAILURE() << "no exception";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.ClassName(), c.className);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Java as the caller sees the same.
    LocalRef<jobject> calc = Proxy::Create(CALCULATOR, Calculate);
    EXPECT_EQ(FixtureClass::CallStatic<Text>(Method::TouchAndCatch, calc), "java.lang.RuntimeException: 触摸失败 😀");
}

TEST(Proxy, ObjectMethodsAreAnsweredInJava) {
    std::atomic<int> calls{0};
    LocalRef<jobject> calc = Proxy::Create(CALCULATOR, [&](const ProxyCall&) -> ProxyValue {
        ++calls;
        return {};
    });
    LocalRef<jobject> other = Proxy::Create(CALCULATOR, Calculate);
    EXPECT_EQ(FixtureClass::CallStatic<Text>(Method::ObjectMethods, calc, other),
              "equalsSelf=true equalsOther=false hashIsIdentity=true toString=true");
    EXPECT_EQ(calls.load(), 0);
}

TEST(Proxy, CalledFromEightJavaThreadsAtOnce) {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> calls{0};
    LocalRef<jobject> calc = Proxy::Create(CALCULATOR, [&](const ProxyCall& call) -> ProxyValue {
        ++calls;
        {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        return call.IntArg(0) + call.IntArg(1);
    });
    constexpr int THREADS = 8;
    constexpr int CALLS = 2000;
    const auto sum = FixtureClass::CallStatic<std::int64_t>(Method::AddFromThreads, calc, THREADS, CALLS);
    EXPECT_EQ(sum, std::int64_t{THREADS} * CALLS * (CALLS + 1) / 2);
    EXPECT_EQ(calls.load(), THREADS * CALLS);
    EXPECT_EQ(threads.size(), static_cast<std::size_t>(THREADS));
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(Proxy, OutlivesItsCreatorUntilJavaCollectsIt) {
    std::weak_ptr<int> alive;
    {
        auto token = std::make_shared<int>(5);
        alive = token;
        LocalRef<jobject> calc = Proxy::Create(CALCULATOR, [token](const ProxyCall& call) -> ProxyValue {
            return call.IntArg(0) + call.IntArg(1) + *token;
        });
        FixtureClass::CallStatic(Method::Hold, calc);
    }  // the C++ side lets go of everything

    // Java still holds the proxy: collections must not release the handler.
    for (int i = 0; i < 3; ++i) {
        FixtureClass::CallStatic(Method::Collect);
    }
    ASSERT_FALSE(alive.expired());
    EXPECT_EQ(FixtureClass::CallStatic<std::int32_t>(Method::AddHeld, 1, 2), 8);

    FixtureClass::CallStatic(Method::Hold, nullptr);
    EXPECT_TRUE(CollectUntil([&] { return alive.expired(); })) << "the Cleaner never released the handler";
}

TEST(Proxy, RunnableRunsOnAJavaThread) {
    std::atomic<bool> ran{false};
    std::thread::id runner;
    LocalRef<jobject> runnable = Proxy::Runnable([&] {
        runner = std::this_thread::get_id();
        ran = true;
    });
    EXPECT_EQ(FixtureClass::CallStatic<Text>(Method::RunOnNewThread, runnable), "fixture-runner");
    EXPECT_TRUE(ran.load());
    EXPECT_NE(runner, std::this_thread::get_id());
}

TEST(Proxy, RejectsWhatCannotBeAProxy) {
    EXPECT_THROW(Proxy::Create(CALCULATOR, nullptr), std::invalid_argument);
    EXPECT_THROW(Proxy::Create({}, Calculate), std::invalid_argument);
    EXPECT_THROW(Proxy::Create({"engine/bridgetest/NoSuchInterface"}, Calculate), JavaBindingError);
    const std::size_t before = Proxy::LiveCount();
    try {
        Proxy::Create({"engine/bridgetest/Fixture"}, Calculate);  // a class, not an interface
        FAIL() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.ClassName(), "java.lang.IllegalArgumentException");
    }
    EXPECT_EQ(Proxy::LiveCount(), before);  // the handler of the failed proxy is not kept
}

}  // namespace
}  // namespace Platform::Java::Testing
