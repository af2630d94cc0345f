#pragma once

#include <string>

namespace Platform {

// The outcome of a script evaluation or of a failed load. A result code of 0 means success and
// `data` holds the result as text; otherwise `data` holds the error text.
struct Payload {
    int resultCode = 0;
    std::string data;
    std::string extra;

    bool Succeeded() const { return resultCode == 0; }
    bool operator==(const Payload&) const = default;
};

}  // namespace Platform
