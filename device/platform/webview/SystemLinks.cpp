#include "platform/webview/SystemLinks.h"

#include "platform/webview/UrlCodec.h"

#include "engine/TextEncoding.h"

#include <algorithm>
#include <array>
#include <string>

namespace Platform {

bool IsWebAddress(std::string_view url) {
    const std::string scheme = UrlCodec::SchemeOf(url);
    if (scheme != "http" && scheme != "https") {
        return false;
    }
    // "//" and then a host: up to the first "/", "?" or "#", without the user part.
    const std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//") {
        return false;
    }
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    authority = authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
    if (authority.empty()) {
        return false;
    }
    // An unclosed "[" leaves no host.
    const std::string_view host =
        authority.substr(0, authority.front() == '[' ? authority.find(']') + 1 : authority.find(':'));
    return !host.empty();
}

bool IsSystemLink(std::string_view url) {
    // A control character could end the link early in the handler or split a line of its log.
    if (Engine::TextEncoding::HasControlCharacter(url)) {
        return false;
    }
    const std::string scheme = UrlCodec::SchemeOf(url);
    if (scheme == "http" || scheme == "https") {
        return IsWebAddress(url);
    }
    const std::string_view rest = url.substr(std::min(url.size(), scheme.size() + 1));
    static constexpr std::array<std::string_view, 3> CONTACT_SCHEMES{"mailto", "tel", "sms"};
    return std::find(CONTACT_SCHEMES.begin(), CONTACT_SCHEMES.end(), scheme) != CONTACT_SCHEMES.end() && !rest.empty();
}

bool IsShownByWebView(std::string_view url) {
    static constexpr std::array<std::string_view, 7> SHOWN{"http", "https", "about",     "data",
                                                           "blob", "file",  "javascript"};
    const std::string scheme = UrlCodec::SchemeOf(url);
    return std::find(SHOWN.begin(), SHOWN.end(), scheme) != SHOWN.end();
}

}  // namespace Platform
