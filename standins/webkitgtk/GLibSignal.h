#pragma once

#include <glib-object.h>

#include <utility>

namespace Platform {

// Owns one signal handler of an object: it is disconnected when the holder is reset or
// destroyed, so the handler never runs for what it points at once that is gone. The object
// must outlive the holder.
class GLibSignal {
public:
    GLibSignal() = default;
    GLibSignal(gpointer instance, gulong id) : m_instance(instance), m_id(id) {}
    ~GLibSignal() { Reset(); }
    GLibSignal(GLibSignal&& other) noexcept
        : m_instance(std::exchange(other.m_instance, nullptr)), m_id(std::exchange(other.m_id, 0)) {}
    GLibSignal& operator=(GLibSignal&& other) noexcept {
        if (this != &other) {
            Reset();
            m_instance = std::exchange(other.m_instance, nullptr);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    GLibSignal(const GLibSignal&) = delete;
    GLibSignal& operator=(const GLibSignal&) = delete;

    void Reset() {
        if (m_id != 0) {
            g_signal_handler_disconnect(m_instance, m_id);
        }
        m_instance = nullptr;
        m_id = 0;
    }

    explicit operator bool() const { return m_id != 0; }

private:
    gpointer m_instance = nullptr;
    gulong m_id = 0;
};

}  // namespace Platform
