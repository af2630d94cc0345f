/*
 * Escapes URLs, decodes text taken from them and reduces a URL to a normalised origin that can be
 * compared as a string. Escape decoding, scheme parsing and UTF-8 repair are left to
 * Engine::TextEncoding; EncodeUrl and OriginOf add rules of their own. FormUrlDecode and
 * PercentDecode share Decode and differ only in whether "+" means a blank.
 */
#include "platform/webview/UrlCodec.h"

#include "engine/TextEncoding.h"

#include <cstdint>

namespace Platform {
namespace {

constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Unreserved and reserved characters of a URL; everything else must be escaped.
bool IsAllowedInUrl(unsigned char c) {
    if (IsAlpha(static_cast<char>(c)) || IsDigit(static_cast<char>(c))) {
        return true;
    }
    constexpr std::string_view ALLOWED = "-._~:/?#[]@!$&'()*+,;=";
    return ALLOWED.find(static_cast<char>(c)) != std::string_view::npos;
}

bool StartsEscape(std::string_view text, std::size_t i) {
    return Engine::TextEncoding::StartsPercentEscape(text, i);
}

// The byte must be unsigned, or values from 0x80 up could give a negative index; 0xE9 is written
// as "%E9".
void AppendEscape(std::string& out, unsigned char byte) {
    out += '%';
    out += HEX_DIGITS[byte >> 4];
    out += HEX_DIGITS[byte & 0x0F];
}

std::string Decode(std::string_view text, bool plusIsBlank) {
    // The repair must follow the decoding, because an escape such as "%FF" can yield bytes that
    // are not UTF-8.
    return Engine::TextEncoding::ToValidUtf8(Engine::TextEncoding::DecodePercentEscapes(text, plusIsBlank));
}

}  // namespace

std::string UrlCodec::EncodeUrl(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == '%') {
            // An existing escape is copied whole, so encoding twice changes nothing more: "%20"
            // stays, while "100%" becomes "100%25".
            if (StartsEscape(url, i)) {
                out += url.substr(i, 3);
                i += 2;
            } else {
                AppendEscape(out, c);
            }
        } else if (IsAllowedInUrl(c)) {
            out += static_cast<char>(c);
        } else {
            AppendEscape(out, c);
        }
    }
    return out;
}

std::string UrlCodec::FormUrlDecode(std::string_view text) {
    return Decode(text, true);
}

std::string UrlCodec::PercentDecode(std::string_view text) {
    return Decode(text, false);
}

std::string UrlCodec::ToValidUtf8(std::string_view bytes) {
    return Engine::TextEncoding::ToValidUtf8(bytes);
}

std::string UrlCodec::SchemeOf(std::string_view url) {
    return Engine::TextEncoding::SchemeOf(url);
}

std::string UrlCodec::OriginOf(std::string_view url) {
    std::string scheme = SchemeOf(url);
    // A blob URL wraps the URL of its creator's origin, so the answer comes from the text after
    // "blob:".
    if (scheme == "blob") {
        return OriginOf(url.substr(scheme.size() + 1));
    }
    int defaultPort = -1;
    if (scheme == "http" || scheme == "ws") {
        defaultPort = 80;
    } else if (scheme == "https" || scheme == "wss") {
        defaultPort = 443;
    } else {
        return {};
    }
    const std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//") {
        return {};
    }
    std::string_view authority = rest.substr(2);
    // Browsers treat a backslash as a slash in these schemes, so it must end the authority here
    // too.
    authority = authority.substr(0, authority.find_first_of("/?#\\"));
    // The last "@" ends the user part, which may itself contain one.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    const auto close = authority.find(']');
    // The search for the port starts at "]", so the colons of an IPv6 address stay in the host:
    // "[::1]:8080" splits into "[::1]" and "8080".
    const auto colon = authority.find(':', close == std::string_view::npos ? 0 : close);
    if (colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    // Digits only and at most five of them keep std::stoi from throwing; an empty port passes and
    // counts as the default.
    if (host.empty() || port.find_first_not_of("0123456789") != std::string_view::npos || port.size() > 5) {
        return {};
    }
    std::string origin = scheme + "://" + Engine::TextEncoding::AsciiLower(host);
    if (!port.empty()) {
        const int number = std::stoi(std::string(port));
        // Dropping the default port makes "host:443" and "host" equal under https, and reprinting
        // the number turns "08080" into "8080".
        if (number != defaultPort) {
            origin += ":" + std::to_string(number);
        }
    }
    return origin;
}

bool UrlCodec::IsValidScheme(std::string_view scheme) {
    return Engine::TextEncoding::IsValidScheme(scheme);
}

}  // namespace Platform
