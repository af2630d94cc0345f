// Cost of crossing the Java bridge: a plain call, a call that comes back through a native
// proxy, and a 1 KiB string there and back.

#include "platform/java/ClassTable.h"
#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "platform/java/Proxy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using namespace Platform::Java;

#define BENCH_FIXTURE_METHODS(X)                                      \
    X(New, "<init>", "()V", Instance)                                 \
    X(Add, "add", "(II)I", Instance)                                  \
    X(Echo, "echo", "(Ljava/lang/String;)Ljava/lang/String;", Static) \
    X(CallAdd, "callAdd", "(Lengine/bridgetest/Calculator;II)I", Static)
QAVO_JAVA_CLASS(FixtureClass, "engine/bridgetest/Fixture", BENCH_FIXTURE_METHODS, QAVO_JAVA_NO_MEMBERS);

void PlainCall(benchmark::State& state) {
    LocalRef<jobject> fixture = FixtureClass::New(FixtureClass::Method::New);
    std::int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FixtureClass::Call<std::int32_t>(fixture, FixtureClass::Method::Add, i++, 1));
    }
}
BENCHMARK(PlainCall);

void CallBackThroughProxy(benchmark::State& state) {
    LocalRef<jobject> calc = Proxy::Create({"engine/bridgetest/Calculator"}, [](const ProxyCall& call) -> ProxyValue {
        return call.IntArg(0) + call.IntArg(1);
    });
    std::int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FixtureClass::CallStatic<std::int32_t>(FixtureClass::Method::CallAdd, calc, i++, 1));
    }
}
BENCHMARK(CallBackThroughProxy);

// A native proxy made and dropped, as each platform call makes one for its callback.
void MakeProxy(benchmark::State& state) {
    for (auto _ : state) {
        LocalRef<jobject> calc = Proxy::Create({"engine/bridgetest/Calculator"},
                                               [](const ProxyCall&) -> ProxyValue { return 0; });
        benchmark::DoNotOptimize(calc.Get());
    }
}
BENCHMARK(MakeProxy);

void StringRoundTrip(benchmark::State& state, std::string text) {
    for (auto _ : state) {
        auto back = FixtureClass::CallStatic<std::optional<std::string>>(FixtureClass::Method::Echo, text);
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

std::string Repeat(const std::string& piece, std::size_t bytes) {
    std::string text;
    while (text.size() + piece.size() <= bytes) {
        text += piece;
    }
    return text + std::string(bytes - text.size(), 'x');
}

// The conversion alone, without the VM.
void Utf8ThroughUtf16(benchmark::State& state, std::string text) {
    for (auto _ : state) {
        auto back = Utf16ToUtf8(Utf8ToUtf16(text));
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

BENCHMARK_CAPTURE(Utf8ThroughUtf16, ascii_1KiB, Repeat("abcdefgh", 1024));
BENCHMARK_CAPTURE(StringRoundTrip, ascii_1KiB, Repeat("abcdefgh", 1024));
BENCHMARK_CAPTURE(StringRoundTrip, chinese_emoji_1KiB, Repeat("再按一次退出應用😀", 1024));

}  // namespace

int main(int argc, char** argv) {
    JvmOptions options;
    std::vector<std::string> classPath = Jvm::DefaultClassPath();
    classPath.emplace_back(QAVO_BRIDGE_TEST_JAR);
    options.classPath = classPath;
    Jvm::Start(options);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
