#pragma once

#include "engine/Exception.h"
#include "shared/webview/SubscriptionKey.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Norvane_SDK {

// An event's ordered list of subscribers. The list is immutable and replaced as a whole by
// compare and swap, so subscribing and unsubscribing are safe from any thread, and a raise
// works on the list as it was when the raise began: a subscriber removed meanwhile is still
// called once, one added meanwhile waits for the next raise. Nobody waits on a lock while
// handlers run: the slot's guard is held only to copy or swap one pointer.
template <class... Args>
class VeylEvent {
public:
    using Handler = std::function<void(Args...)>;

    VeylEvent() : m_list(std::make_shared<const List>()) {}
    VeylEvent(const VeylEvent&) = delete;
    VeylEvent& operator=(const VeylEvent&) = delete;

    // Appends a subscription under `key`; the same key may subscribe more than once.
    void Subscribe(SubscriptionKey key, Handler handler) {
        if (!handler) {
            throw Engine::ArgumentException("An event subscription needs a handler, not an empty function.");
        }
        auto shared = std::make_shared<const Handler>(std::move(handler));
        Update([&](List& list) {
            list.push_back(Subscription{key, shared});
            return true;
        });
    }

    // Removes the most recently added subscription made under `key`; false if there is none.
    bool Unsubscribe(SubscriptionKey key) {
        return Update([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->key == key) {
                    list.erase(std::next(it).base());
                    return true;
                }
            }
            return false;
        });
    }

    std::size_t Count() const { return m_list.Load()->size(); }

    // Calls each subscriber in the order of subscribing, each inside the engine's failure
    // boundary, so one failing subscriber neither stops the others nor reaches the raiser.
    template <class... A>
    void Raise(A&&... args) const {
        const auto list = m_list.Load();
        for (const auto& subscription : *list) {
            Engine::RunGuarded([&] { (*subscription.handler)(args...); });
        }
    }

private:
    struct Subscription {
        SubscriptionKey key;
        std::shared_ptr<const Handler> handler;
    };
    using List = std::vector<Subscription>;
    using ListPtr = std::shared_ptr<const List>;

    // An atomic shared pointer. std::atomic<std::shared_ptr> in libstdc++ 12 releases its
    // internal lock in load() with relaxed ordering, a race that TSan rightly reports, so the
    // slot keeps its own short guard around the pointer alone.
    class Slot {
    public:
        explicit Slot(ListPtr list) : m_ptr(std::move(list)) {}
        ListPtr Load() const {
            std::lock_guard lock(m_guard);
            return m_ptr;
        }
        // Publishes `desired` if the slot still holds `expected`; else loads the slot into it.
        bool CompareExchange(ListPtr& expected, ListPtr desired) {
            std::lock_guard lock(m_guard);
            if (m_ptr != expected) {
                expected = m_ptr;
                return false;
            }
            m_ptr = std::move(desired);
            return true;
        }

    private:
        mutable std::mutex m_guard;
        ListPtr m_ptr;
    };

    // Builds the next list from the current one and publishes it unless another thread got
    // there first, in which case it starts over from that thread's list.
    template <class Edit>
    bool Update(Edit&& edit) {
        ListPtr current = m_list.Load();
        while (true) {
            auto next = std::make_shared<List>(*current);
            if (!edit(*next)) {
                return false;
            }
            if (m_list.CompareExchange(current, std::move(next))) {
                return true;
            }
        }
    }

    Slot m_list;
};

}  // namespace Norvane_SDK
