#pragma once

#include <string>

namespace Platform {

// How a backend reports an outcome to its component: the value of a script evaluation, or a
// failed main-frame load. A result code of 0 means success and `data` holds the value as text;
// any other code is a failure whose text is `data` (a failure never has code 0). A failed load
// carries the URL that failed as `extra`.
struct Payload {
    int resultCode = 0;
    std::string data;
    std::string extra;

    bool Succeeded() const { return resultCode == 0; }
    bool operator==(const Payload&) const = default;
};

}  // namespace Platform
