#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "sandbox/Outcome.h"

namespace Sandbox {

// The outcome set for each endpoint, shared by the worker threads and the control API.
class OutcomeTable {
public:
    void Set(const std::string& endpoint, const Outcome& outcome);
    void Clear(const std::string& endpoint);
    void Clear();
    // The outcome of this call, if one is set; a counted outcome goes once it has been used up.
    std::optional<Outcome> Take(const std::string& endpoint);
    // What is left of each: `count` is the calls still to come (0: until cleared).
    std::map<std::string, Outcome> All() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Outcome> m_outcomes;
};

}  // namespace Sandbox
