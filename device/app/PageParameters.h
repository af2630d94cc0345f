#pragma once

#include "engine/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AppShell {

// How the page message bridge reads the parameters a page sends.
class PageParameters {
public:
    struct Decoded {
        std::string text;
        std::string failure;  // the first escape that stayed because it is no UTF-8; empty when none
    };
    // Percent-decodes the parameters text once more, sequence by sequence: escapes ("%" and two
    // hex digits) that make up a UTF-8 character become it, every other escape and every other
    // "%" stays as it is, "+" stays "+".
    static Decoded PercentDecode(std::string_view text);

    // A page's text quoted in a failure: at most `maxBytes`, cut at a character with "…".
    static std::string Excerpt(std::string_view text, std::size_t maxBytes = 32);

    // A member's text: a string's value; a number in decimal (a whole value without fractional
    // digits); null as the empty text; an object or array as its JSON text; true/false.
    // Absent when the member is missing, so that defaults apply only then.
    static std::optional<std::string> MemberText(const Engine::Json::Value& object, const char* name);
    static std::string MemberTextOr(const Engine::Json::Value& object, const char* name, std::string fallback);

    // Number parsing of a member's text as a standard number parse takes it (blanks around it, a
    // leading sign); failures name the member and quote an excerpt of the text.
    static double ParseDouble(std::string_view text, std::string_view member);
    static std::int32_t ParseInt32(std::string_view text, std::string_view member);
};

}  // namespace AppShell
