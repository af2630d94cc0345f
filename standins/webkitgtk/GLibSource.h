#pragma once

#include <glib.h>

#include <utility>

namespace Platform {

// Owns the id of a GLib main-loop source (a timeout, an idle, a watch): the source is removed
// when the holder is reset or destroyed, so a callback never outlives what it points at.
class GLibSource {
public:
    GLibSource() = default;
    explicit GLibSource(guint id) : m_id(id) {}
    ~GLibSource() { Reset(); }
    GLibSource(GLibSource&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
    GLibSource& operator=(GLibSource&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.m_id, 0));
        }
        return *this;
    }
    GLibSource(const GLibSource&) = delete;
    GLibSource& operator=(const GLibSource&) = delete;

    // Removes the source held, if any, and holds `id` instead.
    void Reset(guint id = 0) {
        if (m_id != 0) {
            g_source_remove(m_id);
        }
        m_id = id;
    }
    // The source ended itself (its callback returned G_SOURCE_REMOVE): forget it unremoved.
    void Forget() { m_id = 0; }

    explicit operator bool() const { return m_id != 0; }
    guint Id() const { return m_id; }

private:
    guint m_id = 0;
};

}  // namespace Platform
