/*
 * Keeps at most one outcome per endpoint under a mutex; Set replaces the earlier one together with
 * its remaining count.
 */
#include "sandbox/OutcomeTable.h"

namespace Sandbox {

void OutcomeTable::Set(const std::string& endpoint, const Outcome& outcome) {
    std::lock_guard lock(m_mutex);
    m_outcomes[endpoint] = outcome;
}

void OutcomeTable::Clear(const std::string& endpoint) {
    std::lock_guard lock(m_mutex);
    m_outcomes.erase(endpoint);
}

void OutcomeTable::Clear() {
    std::lock_guard lock(m_mutex);
    m_outcomes.clear();
}

std::optional<Outcome> OutcomeTable::Take(const std::string& endpoint) {
    std::lock_guard lock(m_mutex);
    const auto it = m_outcomes.find(endpoint);
    if (it == m_outcomes.end()) {
        return std::nullopt;
    }
    // Copied before counting down, so the caller sees the count including this call: with 1 left
    // it gets 1 and the entry goes.
    auto outcome = it->second;
    if (it->second.count > 0 && --it->second.count == 0) {
        m_outcomes.erase(it);
    }
    return outcome;
}

std::map<std::string, Outcome> OutcomeTable::All() const {
    std::lock_guard lock(m_mutex);
    return m_outcomes;
}

}  // namespace Sandbox
