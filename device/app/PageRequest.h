#pragma once

#include <cstdint>
#include <string>

namespace AppShell {

// A page message that passed admission, as its reply needs it.
struct PageRequest {
    std::uint64_t id = 0;
    double receivedAt = 0;  // frame clock, seconds
    std::string callback;   // checked; empty when the request has none or the page gave none
    // The document that sent it, as the view vouched it: its reply goes there or nowhere.
    std::string documentKey;
};

}  // namespace AppShell
