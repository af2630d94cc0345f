/*
 * Wraps the engine's JSON so that a parse error becomes a failed Result, and adds two checks on
 * text.
 */
#include "sandbox/JsonBody.h"

#include <algorithm>

namespace Sandbox {

Result<Json> JsonBody::Parse(const std::string& text) {
    try {
        return Result<Json>::Ok(Engine::Json::Parse(text, {.maxDepth = MAX_DEPTH}));
    } catch (const Engine::Json::Error& error) {
        return Result<Json>::Fail(error.what());
    }
}

std::string JsonBody::Write(const Json& value) {
    return Engine::Json::Dump(value);
}

bool JsonBody::HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative without the cast and
        // count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

bool JsonBody::OptionalText(const Json& object, const char* name, std::string& out) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
        out.clear();
        return true;
    }
    if (!it->is_string()) {
        // `out` keeps its old value here, so read it only after true.
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace Sandbox
