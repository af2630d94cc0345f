#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Byte-level text conversions shared by everything that reads URLs and page data.
class TextEncoding {
public:
    // The value of a hexadecimal digit, or -1.
    static int HexValue(char c);
    // Whether `text[i]` starts a "%" escape with two hex digits.
    static bool StartsPercentEscape(std::string_view text, std::size_t i);
    // Each "%" with two hex digits becomes the byte it names; a malformed escape stays as written.
    // "+" becomes a blank only in form data. The result is raw bytes, not checked as UTF-8.
    static std::string DecodePercentEscapes(std::string_view text, bool plusIsBlank = false);

    // "A" to "Z" become "a" to "z"; every other byte stays, whatever the locale. For the
    // case-insensitive names of protocols (schemes, hosts, header names), never for prose.
    static std::string AsciiLower(std::string_view text);
    static bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

    // The URL's scheme in lower case, or "" when the text does not start with a scheme and ":".
    static std::string SchemeOf(std::string_view url);
    // Whether `scheme` is a well-formed scheme name: a letter, then letters, digits, "+", "-", ".".
    static bool IsValidScheme(std::string_view scheme);

    // Whether the text holds a C0 control character (NUL to U+001F) or DEL.
    static bool HasControlCharacter(std::string_view text);
    // The text as one printable line: C0 controls, DEL and C1 controls (U+0080 to U+009F, which
    // some terminals obey) are written as \n, \r, \t or \u00XX; every other byte stays.
    static std::string EscapeControlCharacters(std::string_view text);

    static bool IsValidUtf8(std::string_view bytes);
    // Replaces each ill-formed UTF-8 sequence with U+FFFD (one per maximal ill-formed subpart).
    static std::string ToValidUtf8(std::string_view bytes);
};

}  // namespace Engine
