// The main-thread dispatcher under load: producer threads add 1,000,000 actions while the main
// thread drains once per frame, beside a plain std::mutex + std::deque queue run the same way.
// Reported: adds per second (all producers together, from start until the last one is done)
// and drain time per action (main thread time in frames that ran actions).
#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"
#include "sdk/MainThreadDispatcher.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int ACTIONS = 1'000'000;

// Exposes the per-frame drain so that both queues are driven by the same loop.
class BenchDispatcher final : public Qavo::Sdk::Veyl::MainThreadDispatcher {
public:
    void Drain() { Update(); }
};

// The baseline: a short lock around each queue operation.
class MutexDequeQueue {
public:
    void Add(std::function<void()> action) {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(action));
    }
    void Drain() {
        while (true) {
            std::function<void()> action;
            {
                std::lock_guard lock(m_mutex);
                if (m_queue.empty()) {
                    return;
                }
                action = std::move(m_queue.front());
                m_queue.pop_front();
            }
            action();
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

template <class Queue>
void RunLoad(benchmark::State& state, Queue& queue) {
    const int producers = static_cast<int>(state.range(0));
    double addSeconds = 0;
    double drainSeconds = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        int ran = 0;  // main thread only
        std::atomic<bool> go{false};
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([&, p] {
                while (!go.load(std::memory_order_acquire)) {
                }
                const int count = ACTIONS / producers + (p < ACTIONS % producers ? 1 : 0);
                for (int i = 0; i < count; ++i) {
                    queue.Add([&ran] { ++ran; });
                }
                done.fetch_add(1, std::memory_order_release);
            });
        }
        const auto start = Clock::now();
        go.store(true, std::memory_order_release);
        auto addsEnd = start;
        bool producing = true;
        while (ran < ACTIONS) {
            const int before = ran;
            const auto t0 = Clock::now();
            queue.Drain();
            const auto t1 = Clock::now();
            if (ran != before) {
                drainSeconds += std::chrono::duration<double>(t1 - t0).count();
                ++frames;
            }
            if (producing && done.load(std::memory_order_acquire) == producers) {
                producing = false;
                addsEnd = Clock::now();
            }
        }
        if (producing) {
            addsEnd = Clock::now();
        }
        for (auto& thread : threads) {
            thread.join();
        }
        addSeconds += std::chrono::duration<double>(addsEnd - start).count();
    }
    const double total = static_cast<double>(ACTIONS) * static_cast<double>(state.iterations());
    state.counters["adds_per_s"] = total / addSeconds;
    state.counters["drain_ns_per_action"] = drainSeconds * 1e9 / total;
    state.counters["actions_per_frame"] = total / static_cast<double>(frames);
}

void BM_MainThreadDispatcher(benchmark::State& state) {
    Engine::TestDriver driver;
    auto dispatcher = Engine::GameObject::Create("QavoVeylSDK")->AddComponent<BenchDispatcher>();
    RunLoad(state, *dispatcher);
}

void BM_MutexDequeBaseline(benchmark::State& state) {
    MutexDequeQueue queue;
    RunLoad(state, queue);
}

}  // namespace

BENCHMARK(BM_MainThreadDispatcher)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MutexDequeBaseline)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
