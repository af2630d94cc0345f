/*
 * Checks the subscriber list behind the web view's events: handlers run in the order they
 * subscribed, and the id from Subscribe removes one again. The list may change while an event is
 * being raised.
 */
#include "platform/webview/WebViewEvent.h"

#include "engine/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform {
namespace {

using Event = WebViewEvent<void(const std::string&)>;

TEST(WebViewEvent, SubscribersRunInOrderAndLeaveByTheirId) {
    Event event;
    std::vector<std::string> calls;
    const int first = event.Subscribe([&](const std::string& s) { calls.push_back("first " + s); });
    const int second = event.Subscribe([&](const std::string& s) { calls.push_back("second " + s); });
    event.Subscribe([&](const std::string& s) { calls.push_back("third " + s); });
    EXPECT_NE(first, second);

    event.Raise("a");
    EXPECT_TRUE(event.Unsubscribe(second));
    // An id works once; a used or unknown one returns false and removes nothing.
    EXPECT_FALSE(event.Unsubscribe(second));
    EXPECT_FALSE(event.Unsubscribe(12345));
    event.Raise("b");

    EXPECT_EQ(calls, (std::vector<std::string>{"first a", "second a", "third a", "first b", "third b"}));
    EXPECT_EQ(event.Count(), 2u);
}

// During "x" the first handler removes the second before its turn, so that one is skipped, and the
// handler it adds waits for the next raise. During "y" one "added" runs, and the one subscribed
// then waits again.
TEST(WebViewEvent, ChangesDuringARaiseApplyAsTheyHappen) {
    Event event;
    std::vector<std::string> calls;
    // Captured by reference, because the id exists only after the first handler is subscribed.
    int later = 0;
    event.Subscribe([&](const std::string&) {
        calls.push_back("remover");
        event.Unsubscribe(later);
        event.Subscribe([&](const std::string&) { calls.push_back("added"); });
    });
    later = event.Subscribe([&](const std::string&) { calls.push_back("removed"); });

    event.Raise("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"remover"}));
    calls.clear();
    event.Raise("y");
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "added"}));
}

TEST(WebViewEvent, RefusesAnEmptyHandler) {
    Event event;
    EXPECT_THROW(event.Subscribe(Event::Handler{}), Engine::ArgumentException);
    EXPECT_EQ(event.Count(), 0u);
}

}  // namespace
}  // namespace Platform
