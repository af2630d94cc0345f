#pragma once

#include "engine/Exception.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Platform {

template <class Signature>
class WebViewEvent;

// An ordered list of subscribers. Subscribing returns an id for unsubscribing. A raise calls
// the subscribers in the order they subscribed; one removed during the raise is not called
// any more, one added during the raise waits for the next raise.
template <class R, class... Args>
class WebViewEvent<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;

    int Subscribe(Handler handler) {
        if (!handler) {
            throw Engine::ArgumentException("A web view event needs a handler, not an empty function.");
        }
        const int id = m_nextId++;
        m_entries.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), false}));
        return id;
    }

    // Returns whether the id was subscribed.
    bool Unsubscribe(int id) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                m_entries.erase(it);
                return true;
            }
        }
        return false;
    }

    std::size_t Count() const { return m_entries.size(); }

    // Calls `visit(handler)` for each subscriber, in order.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        const auto snapshot = m_entries;
        for (const auto& entry : snapshot) {
            if (!entry->removed) {
                visit(entry->handler);
            }
        }
    }

    // Calls every subscriber inside the engine's failure boundary: a failing subscriber is
    // logged and the next one still runs.
    template <class... A>
    void Raise(A&&... args) const {
        ForEach([&](const Handler& handler) { Engine::RunGuarded([&] { handler(args...); }); });
    }

private:
    struct Entry {
        int id;
        Handler handler;
        bool removed;
    };

    std::vector<std::shared_ptr<Entry>> m_entries;
    int m_nextId = 1;
};

}  // namespace Platform
