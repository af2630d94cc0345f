#pragma once

#include "engine/web/WebRequestSystem.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace QavoTest {

// One HTTP stack for the web request tests, with what it shows differently from the others.
struct WebRequestBackendCase {
    std::string name;
    Engine::WebRequestSystem::BackendFactory factory;
    // The description of a refused connection.
    std::string refusedError;
    // The Content-Type a POST without a body goes with: none from libcurl, the platform's
    // default for a POST from a stack that adds one.
    std::optional<std::string> emptyPostContentType;
    // Whether a GET may carry a body; a stack that cannot refuses it at Send.
    bool sendsBodyWithGet = true;
    // Whether the stack knows PATCH; one that does not fails the request as a connection error.
    bool knowsPatch = true;
};

inline std::ostream& operator<<(std::ostream& out, const WebRequestBackendCase& backend) {
    return out << backend.name;
}

// The stacks this test program runs the web request tests over; each program defines it.
std::vector<WebRequestBackendCase> WebRequestBackendCases();

}  // namespace QavoTest
