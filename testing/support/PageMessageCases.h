#pragma once

#include "engine/Json.h"

#include <fstream>
#include <iterator>
#include <string>

namespace TestSupport {

// The page-message cases the page-side tests' stand-in host is held to as well
// (page-messages.json beside this header): messages as sent and as received, callback names.
inline Engine::Json::Value PageMessageCases() {
    std::ifstream in(QAVO_PAGE_MESSAGES_FILE);
    return Engine::Json::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace TestSupport
