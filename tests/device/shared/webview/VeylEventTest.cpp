/*
 * Pins down the rules of the subscriber list: call order, removal by key, changes made during a
 * raise, and handlers that throw. Handlers append to a local list or set a flag, so the order and
 * number of calls can be compared exactly after each raise.
 */
#include "shared/webview/VeylEvent.h"

#include "testing/engine/TestDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Norvane_SDK {
namespace {

TEST(VeylEventTest, UnsubscribeRemovesTheMostRecentSubscriptionWithThatKey) {
    VeylEvent<> event;
    std::vector<std::string> calls;
    const auto a = SubscriptionKey::New();
    const auto b = SubscriptionKey::New();
    event.Subscribe(a, [&] { calls.push_back("a1"); });
    event.Subscribe(b, [&] { calls.push_back("b"); });
    event.Subscribe(a, [&] { calls.push_back("a2"); });

    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b", "a2"}));

    calls.clear();
    // Takes out a2 and leaves a1, so removal goes from the newest subscription back and does not
    // clear the whole key.
    EXPECT_TRUE(event.Unsubscribe(a));
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b"}));

    calls.clear();
    EXPECT_TRUE(event.Unsubscribe(a));
    // Both subscriptions under this key are gone by now; a key without a subscription gives false
    // and changes nothing.
    EXPECT_FALSE(event.Unsubscribe(a));
    EXPECT_FALSE(event.Unsubscribe(SubscriptionKey::New()));
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST(VeylEventTest, RaisingWithoutSubscribersDoesNothingAndEmptyHandlersAreRefused) {
    VeylEvent<int> event;
    event.Raise(1);
    EXPECT_EQ(event.Count(), 0u);
    // The refusal comes before anything is stored, so the count stays 0.
    EXPECT_THROW(event.Subscribe(SubscriptionKey::New(), {}), Engine::ArgumentException);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(VeylEventTest, ARaiseUsesTheListAsItWasWhenItBegan) {
    VeylEvent<> event;
    std::vector<std::string> calls;
    const auto first = SubscriptionKey::New();
    const auto second = SubscriptionKey::New();
    // This handler edits the list while it is being raised. The running raise still calls the
    // removed second handler and skips the newly added one.
    event.Subscribe(first, [&] {
        calls.push_back("first");
        event.Unsubscribe(second);
        event.Subscribe(SubscriptionKey::New(), [&] { calls.push_back("late"); });
    });
    event.Subscribe(second, [&] { calls.push_back("second"); });

    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    event.Raise();
    // The second raise starts from first and late. It adds another late handler on the way, which
    // again has to wait for the next raise, so late appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(VeylEventTest, AFailingSubscriberIsLoggedAndTheNextStillRuns) {
    // The driver has to exist before the raise, since the failure is read back from its log.
    Engine::TestDriver driver;
    VeylEvent<> event;
    bool secondRan = false;
    event.Subscribe(SubscriptionKey::New(), [] { throw std::runtime_error("subscriber broke"); });
    event.Subscribe(SubscriptionKey::New(), [&] { secondRan = true; });

    event.Raise();
    EXPECT_TRUE(secondRan);
    const auto errors = driver.LogTexts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "std::runtime_error: subscriber broke");
}

}  // namespace
}  // namespace Norvane_SDK
