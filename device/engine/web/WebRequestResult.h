#pragma once

#include <string_view>

namespace Engine {

// How a web request ended. Network failures (the timeout included) are told apart from
// answers that arrived with an HTTP error status.
enum class WebRequestResult {
    InProgress,       // not sent yet, or in flight
    Success,          // an answer with a status below 400
    ConnectionError,  // no usable answer: refused, unreachable, timed out, aborted
    ProtocolError,    // an answer with an HTTP error status (400 or above)
};

std::string_view ToString(WebRequestResult result);

}  // namespace Engine
