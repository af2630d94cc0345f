#pragma once

#include <cstdint>

namespace Norvane_SDK {

// The identity of an event subscription. Two subscriptions are equal when they were made with
// the same key: a listener that subscribes twice under one key and unsubscribes once loses only
// its most recent subscription. Keys come from one process-wide counter, so a fresh key never
// equals another.
struct SubscriptionKey {
    std::uint64_t value = 0;

    static SubscriptionKey New();

    bool operator==(const SubscriptionKey&) const = default;
};

}  // namespace Norvane_SDK
