#include "app/TrustedOrigins.h"

#include "engine/TextEncoding.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <charconv>

namespace AppShell {
namespace {

std::string Range(const UriTextRangeA& range) {
    if (range.first == nullptr || range.afterLast == nullptr) {
        return {};
    }
    return std::string(range.first, range.afterLast);
}

int DefaultPort(const std::string& scheme) {
    if (scheme == "http" || scheme == "ws") {
        return 80;
    }
    if (scheme == "https" || scheme == "wss") {
        return 443;
    }
    return -1;
}

}  // namespace

std::string Origin::ToString() const {
    std::string text = scheme + "://" + host;
    if (port != -1 && port != DefaultPort(scheme)) {
        text += ":" + std::to_string(port);
    }
    return text;
}

std::optional<Origin> Origin::Of(std::string_view url) {
    const std::string text(url);
    UriUriA uri;
    const char* errorPos = nullptr;
    if (uriParseSingleUriA(&uri, text.c_str(), &errorPos) != URI_SUCCESS) {
        return std::nullopt;
    }
    Origin origin;
    origin.scheme = Engine::TextEncoding::AsciiLower(Range(uri.scheme));
    origin.host = Engine::TextEncoding::AsciiLower(Range(uri.hostText));
    const std::string port = Range(uri.portText);
    uriFreeUriMembersA(&uri);
    if (origin.scheme.empty()) {
        return std::nullopt;
    }
    if ((origin.scheme == "http" || origin.scheme == "https") && origin.host.empty()) {
        return std::nullopt;
    }
    origin.port = DefaultPort(origin.scheme);
    if (!port.empty()) {
        int value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (error != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535) {
            return std::nullopt;
        }
        origin.port = value;
    }
    return origin;
}

TrustedOrigins::TrustedOrigins(std::string_view portalUrl, const std::vector<std::string>& extraOrigins) {
    auto add = [this](std::string_view url) {
        if (auto origin = Origin::Of(url)) {
            if (std::find(m_origins.begin(), m_origins.end(), *origin) == m_origins.end()) {
                m_origins.push_back(std::move(*origin));
            }
        } else {
            m_rejected.emplace_back(url);
        }
    };
    add(portalUrl);
    for (const auto& extra : extraOrigins) {
        add(extra);
    }
}

bool TrustedOrigins::IsTrusted(std::string_view pageUrl) const {
    const auto origin = Origin::Of(pageUrl);
    return origin && std::find(m_origins.begin(), m_origins.end(), *origin) != m_origins.end();
}

}  // namespace AppShell
