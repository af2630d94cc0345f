/*
 * Parses JSON text under a nesting limit, writes it back compactly, and offers small checks on
 * text and optional members; bad input comes back as an empty optional or false, not as an
 * exception.
 */
#include "sandbox/JsonBody.h"

#include <algorithm>

namespace Sandbox {

std::optional<Json> JsonBody::Parse(const std::string& text) {
    // The parser takes a NUL byte for the end of its input; raw NUL is never valid JSON.
    if (text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    // A false from the callback only discards the value at hand, so this flag is what turns one
    // part nested too deep into a refusal of the whole text.
    bool tooDeep = false;
    const Json::parser_callback_t limitDepth = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > MAX_DEPTH) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    auto value = Json::parse(text, limitDepth, /*allow_exceptions=*/false);
    if (tooDeep || value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::string JsonBody::Write(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool JsonBody::HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Missing and null both clear `out` and succeed; a value of another type fails and leaves `out`
// untouched.
bool JsonBody::OptionalText(const Json& object, const char* name, std::string& out) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
        out.clear();
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace Sandbox
