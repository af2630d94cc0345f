/*
 * Escapes and decodes URL text on top of Engine::TextEncoding. EncodeUrl does its own escaping and
 * leaves existing escapes alone, both decoders share one path that ends in UTF-8 repair, and the
 * scheme checks are passed straight through.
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
    // '%' is absent because EncodeUrl settles it first. A NUL byte isn't found either, as the view
    // excludes the literal's terminator, so it ends up as "%00".
    constexpr std::string_view ALLOWED = "-._~:/?#[]@!$&'()*+,;=";
    return ALLOWED.find(static_cast<char>(c)) != std::string_view::npos;
}

bool StartsEscape(std::string_view text, std::size_t i) {
    return Engine::TextEncoding::StartsPercentEscape(text, i);
}

// The byte is unsigned so that the shift can't give a negative index: 0xE9 splits into 14 and 9,
// hence "%E9".
void AppendEscape(std::string& out, unsigned char byte) {
    out += '%';
    out += HEX_DIGITS[byte >> 4];
    out += HEX_DIGITS[byte & 0x0F];
}

std::string Decode(std::string_view text, bool plusIsBlank) {
    // Repair must follow decoding, since escapes can yield invalid bytes ("%FF") or spread one
    // character over several ("%C3%A9").
    return Engine::TextEncoding::ToValidUtf8(Engine::TextEncoding::DecodePercentEscapes(text, plusIsBlank));
}

}  // namespace

std::string UrlCodec::EncodeUrl(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == '%') {
            // A whole escape is copied as it is, so encoding twice changes nothing: "a b%20%zz"
            // gives "a%20b%20%25zz", which then stays the same.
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
    // "a+b" becomes "a b" here, while PercentDecode keeps the plus.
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

bool UrlCodec::IsValidScheme(std::string_view scheme) {
    return Engine::TextEncoding::IsValidScheme(scheme);
}

}  // namespace Platform
