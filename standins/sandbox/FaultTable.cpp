/*
 * Keeps the active faults in a map behind one mutex. Get and All return copies, so callers use the
 * result without holding the lock and do not see later changes.
 */
#include "sandbox/FaultTable.h"

namespace Sandbox {

void FaultTable::Set(const std::string& endpoint, const Fault& fault) {
    std::lock_guard lock(m_mutex);
    // A fault that does nothing is erased, so All lists only endpoints with an active fault and
    // Get gives a default Fault for the others.
    if (fault.IsNone()) {
        m_faults.erase(endpoint);
    } else {
        m_faults[endpoint] = fault;
    }
}

void FaultTable::Clear() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

Fault FaultTable::Get(const std::string& endpoint) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_faults.find(endpoint);
    return it == m_faults.end() ? Fault{} : it->second;
}

std::map<std::string, Fault> FaultTable::All() const {
    std::lock_guard lock(m_mutex);
    return m_faults;
}

}  // namespace Sandbox
