#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "testing/engine/TestDriver.h"

#include <benchmark/benchmark.h>

namespace {

class Counter final : public Engine::Behaviour {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

// One frame of a scene with 1,000 behaviours.
void BM_FrameWith1000Behaviours(benchmark::State& state) {
    Engine::TestDriver driver;
    for (int i = 0; i < 1000; ++i) {
        Engine::GameObject::Create("Object")->AddComponent<Counter>();
    }
    driver.Step();
    for (auto _ : state) {
        driver.Step();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Behaviours)->Unit(benchmark::kMicrosecond);

Engine::Task<void> WaitForever(long& resumes) {
    for (;;) {
        co_await Engine::NextFrame{};
        ++resumes;
    }
}

// Resuming 10,000 routines that wait for the next frame.
void BM_Resume10000Routines(benchmark::State& state) {
    Engine::TestDriver driver;
    auto host = Engine::GameObject::Create("Host")->AddComponent<Counter>();
    long resumes = 0;
    for (int i = 0; i < 10000; ++i) {
        host->StartRoutine(WaitForever(resumes));
    }
    for (auto _ : state) {
        driver.Step();
    }
    state.SetItemsProcessed(resumes);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
