#include "platform/webview/UrlCodec.h"

#include <cstdint>

namespace Platform {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Unreserved and reserved characters of a URL; everything else must be escaped.
bool IsAllowedInUrl(unsigned char c) {
    if (IsAlpha(static_cast<char>(c)) || IsDigit(static_cast<char>(c))) {
        return true;
    }
    constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    return kAllowed.find(static_cast<char>(c)) != std::string_view::npos;
}

bool StartsEscape(std::string_view text, std::size_t i) {
    return i + 2 < text.size() && text[i] == '%' && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0;
}

void AppendEscape(std::string& out, unsigned char byte) {
    out += '%';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

std::string Decode(std::string_view text, bool plusIsBlank) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsBlank) {
            bytes += ' ';
        } else if (StartsEscape(text, i)) {
            bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    return UrlCodec::ToValidUtf8(bytes);
}

// Length of the well-formed UTF-8 sequence at `i`, or 0 with `bad` set to the length of the
// maximal ill-formed subpart (at least 1). Follows the table of well-formed byte sequences in
// the Unicode standard, so overlong forms, surrogates and values above U+10FFFF are rejected.
std::size_t SequenceLength(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t lead = byte(i);
    bad = 1;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= s.size()) {
            return 0;
        }
        const std::uint8_t next = byte(i + k);
        const std::uint8_t min = k == 1 ? low : 0x80;
        const std::uint8_t max = k == 1 ? high : 0xBF;
        if (next < min || next > max) {
            return 0;
        }
        bad = k + 1;
    }
    return length;
}

}  // namespace

std::string UrlCodec::EncodeUrl(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == '%') {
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

std::string UrlCodec::FormUrlDecode(std::string_view text) { return Decode(text, true); }

std::string UrlCodec::PercentDecode(std::string_view text) { return Decode(text, false); }

std::string UrlCodec::ToValidUtf8(std::string_view bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t bad = 1;
        const std::size_t length = SequenceLength(bytes, i, bad);
        if (length > 0) {
            out += bytes.substr(i, length);
            i += length;
        } else {
            out += kReplacement;
            i += bad;
        }
    }
    return out;
}

std::string UrlCodec::SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || !IsValidScheme(url.substr(0, colon))) {
        return {};
    }
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) {
        c = ToLower(c);
    }
    return scheme;
}

bool UrlCodec::IsValidScheme(std::string_view scheme) {
    if (scheme.empty() || !IsAlpha(scheme.front())) {
        return false;
    }
    for (char c : scheme) {
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

}  // namespace Platform
