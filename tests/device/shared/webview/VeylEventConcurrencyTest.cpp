/*
 * Stresses the pane's subscription list by changing it from four threads while the main thread
 * keeps raising the load event. Afterwards a single raise on a quiet list counts the surviving
 * handlers, which shows whether an add or a removal was lost. The pane runs on a scripted backend,
 * so page loads are triggered by hand.
 */
#include "shared/webview/WebPaneImpl.h"

#include "testing/engine/TestDriver.h"
#include "testing/webview/ScriptedWebViewBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Norvane_SDK::WebView {
namespace {

// Threads subscribe and unsubscribe while the main thread raises through the component.
TEST(WebPaneConcurrencyTest, SubscribingFromSeveralThreadsLosesNothing) {
    Engine::TestDriver driver;
    auto previous = Platform::WebView::SetBackendFactory(Platform::ScriptedWebViewBackend::Factory());
    {
        // The inner scope destroys the pane before the earlier backend factory is put back.
        WebPaneImpl pane;
        pane.OpenUrl("https://game.example/", true);
        driver.Step();
        auto view = Engine::GameObject::Find(WebPaneImpl::INSTANCE_NAME)->GetComponent<Platform::WebView>();
        auto& backend = Platform::ScriptedWebViewBackend::Of(view);

        constexpr int THREADS = 4;
        constexpr int CHURN = 300;
        std::atomic<int> calls{0};
        std::atomic<bool> done{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < CHURN; ++i) {  // each pass keeps one counting subscription
                    // This key is removed again at once, so the add and the removal race with the
                    // raises and with the other threads' edits.
                    const auto key = pane.AddOnLoadCompleted([] {});
                    pane.AddOnLoadCompleted([&] { calls.fetch_add(1); });
                    EXPECT_TRUE(pane.RemoveOnLoadCompleted(key));
                    // The same key twice: one removal takes only the later one.
                    const auto twice = SubscriptionKey::New();
                    pane.AddOnLoadCompleted(twice, [] {});
                    pane.AddOnLoadCompleted(twice, [] {});
                    EXPECT_TRUE(pane.RemoveOnLoadCompleted(twice));
                    EXPECT_TRUE(pane.RemoveOnLoadCompleted(twice));
                    EXPECT_FALSE(pane.RemoveOnLoadCompleted(twice));
                }
            });
        }
        // Joining happens on a thread of its own, because the main thread has to keep raising
        // until the last worker has ended.
        std::thread watcher([&] {
            for (auto& thread : threads) {
                thread.join();
            }
            done = true;
        });
        while (!done) {
            backend.FinishPage(200);
        }
        watcher.join();

        // How many calls were made during the churn depends on timing, so the counter starts
        // again. With the threads gone, one raise must reach 4 * 300 = 1200 handlers.
        calls = 0;
        backend.FinishPage(200);
        EXPECT_EQ(calls.load(), THREADS * CHURN);
    }
    Platform::WebView::SetBackendFactory(std::move(previous));
}

}  // namespace
}  // namespace Norvane_SDK::WebView
