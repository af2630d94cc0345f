#include "shared/webview/SubscriptionKey.h"

#include <atomic>

namespace Norvane_SDK {

SubscriptionKey SubscriptionKey::New() {
    static std::atomic<std::uint64_t> next{1};
    return SubscriptionKey{next.fetch_add(1, std::memory_order_relaxed)};
}

}  // namespace Norvane_SDK
