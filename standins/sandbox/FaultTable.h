#pragma once

#include <map>
#include <mutex>
#include <string>

#include "sandbox/Fault.h"

namespace Sandbox {

// The fault of each endpoint, shared by the worker threads and the control API.
class FaultTable {
public:
    void Set(const std::string& endpoint, const Fault& fault);
    void Clear();
    Fault Get(const std::string& endpoint) const;
    std::map<std::string, Fault> All() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Fault> m_faults;
};

}  // namespace Sandbox
