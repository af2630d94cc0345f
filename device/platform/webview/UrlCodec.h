#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The URL text conversions the web view needs. None of them throws: any input gives a result.
class UrlCodec {
public:
    // Percent-encodes every byte that may not appear in a URL (controls, blanks, non-ASCII
    // bytes, and " < > \ ^ ` { | }), and a "%" that does not start an escape. Existing escapes
    // and the URL's delimiters stay, so an already encoded URL is unchanged.
    static std::string EncodeUrl(std::string_view url);

    // Form-URL decoding of one key or value: "+" is a blank, "%XX" is the byte XX, a malformed
    // escape stays as written. The bytes are read as UTF-8; an ill-formed sequence becomes
    // U+FFFD, as browsers decode form data, so the result is always valid UTF-8.
    static std::string FormUrlDecode(std::string_view text);

    // Percent decoding as for a URL path: like FormUrlDecode, but "+" stays "+".
    static std::string PercentDecode(std::string_view text);

    // Replaces each ill-formed UTF-8 sequence with U+FFFD (one per maximal ill-formed subpart).
    static std::string ToValidUtf8(std::string_view bytes);

    // The URL's scheme in lower case, or "" when the text does not start with a scheme and ":".
    static std::string SchemeOf(std::string_view url);

    // The origin of a URL as "scheme://host" with ":port" unless it is the scheme's default, in
    // lower case; for blob: the origin of the URL inside. "" for URLs whose documents get an
    // opaque origin (data:, file:, about:, javascript:, any scheme without a host).
    static std::string OriginOf(std::string_view url);

    // Whether `scheme` is a well-formed scheme name: a letter, then letters, digits, "+", "-", ".".
    static bool IsValidScheme(std::string_view scheme);
};

}  // namespace Platform
