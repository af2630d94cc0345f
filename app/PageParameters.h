#pragma once

#include "engine/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AppShell {

// How the page message bridge reads the parameters a page sends.
class PageParameters {
public:
    // Percent-decodes the parameters text once more: "%" and two hex digits become that byte,
    // other "%" sequences stay as they are, "+" stays "+". Throws when the decoded bytes are not
    // UTF-8; the caller then keeps the undecoded text.
    static std::string PercentDecode(std::string_view text);

    // A member's text: a string's value; a number in decimal (a whole value without fractional
    // digits); null as the empty text; an object or array as its JSON text; true/false.
    // Absent when the member is missing, so that defaults apply only then.
    static std::optional<std::string> MemberText(const Engine::Json::Value& object, const char* name);
    static std::string MemberTextOr(const Engine::Json::Value& object, const char* name, std::string fallback);

    // Strict number parsing of a member's text; failures name the member.
    static double ParseDouble(std::string_view text, std::string_view member);
    static std::int32_t ParseInt32(std::string_view text, std::string_view member);
};

}  // namespace AppShell
