#include "engine/web/WebRequestResult.h"

namespace Engine {

std::string_view ToString(WebRequestResult result) {
    switch (result) {
    case WebRequestResult::InProgress:
        return "InProgress";
    case WebRequestResult::Success:
        return "Success";
    case WebRequestResult::ConnectionError:
        return "ConnectionError";
    case WebRequestResult::ProtocolError:
        return "ProtocolError";
    }
    return "Unknown";
}

}  // namespace Engine
