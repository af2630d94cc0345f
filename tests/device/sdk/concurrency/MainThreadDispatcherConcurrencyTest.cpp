#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"
#include "sdk/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Qavo::Sdk::Veyl::MainThreadDispatcher;

// Platform threads add while the main thread drains frame after frame: every action runs
// exactly once, on the main thread, and each thread's actions run in the order it added them.
TEST(MainThreadDispatcherConcurrency, EveryActionRunsOnceInEachThreadsOrder) {
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 20000;

    Engine::TestDriver driver;
    auto root = Engine::GameObject::Create("QavoVeylSDK");
    auto dispatcher = root->AddComponent<MainThreadDispatcher>();
    const auto mainThread = std::this_thread::get_id();

    // Touched by actions only, so only on the main thread: no guard needed if the
    // dispatcher keeps its promise (TSan checks that it does).
    std::vector<std::vector<int>> seen(THREADS);
    bool offMainThread = false;

    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < THREADS; ++t) {
        producers.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < PER_THREAD; ++i) {
                dispatcher->Add([&, t, i] {
                    offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
                    seen[static_cast<std::size_t>(t)].push_back(i);
                });
            }
            finished.fetch_add(1);
        });
    }
    go.store(true);
    int frames = 0;
    // Drain while the producers run, then once more for whatever came last.
    while (finished.load() < THREADS) {
        driver.Step();
        ++frames;
    }
    driver.Step();
    for (auto& producer : producers) {
        producer.join();
    }
    driver.Step();

    EXPECT_FALSE(offMainThread);
    EXPECT_GT(frames, 0);
    for (int t = 0; t < THREADS; ++t) {
        const auto& actions = seen[static_cast<std::size_t>(t)];
        ASSERT_EQ(actions.size(), static_cast<std::size_t>(PER_THREAD)) << "thread " << t;
        for (int i = 0; i < PER_THREAD; ++i) {
            ASSERT_EQ(actions[static_cast<std::size_t>(i)], i) << "thread " << t;
        }
    }
}

}  // namespace
