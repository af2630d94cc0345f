#include "sandbox/RequestGuards.h"

namespace Sandbox {

namespace {

constexpr const char* DELIVERY_HEADER_LOWER = "x-qavo-delivery";  // Webhooks::DELIVERY_HEADER

}  // namespace

bool RequestGuards::IsOwnHost(const HttpRequest& request) const {
    if (!request.HasHeader("host")) {
        return true;
    }
    const auto host = request.Header("host");
    const auto port = ":" + std::to_string(m_port.load());
    return host == m_host + port || host == "localhost" + port || host == m_host || host == "localhost";
}

bool RequestGuards::IsOwnOrigin(const HttpRequest& request) const {
    if (!request.HasHeader("origin")) {
        return true;
    }
    const auto origin = request.Header("origin");
    const auto port = ":" + std::to_string(m_port.load());
    return origin == "http://" + m_host + port || origin == "http://localhost" + port;
}

bool RequestGuards::IsDelivery(const HttpRequest& request) {
    return request.HasHeader(DELIVERY_HEADER_LOWER);
}

}  // namespace Sandbox
