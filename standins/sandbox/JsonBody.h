#pragma once

#include <string>
#include <string_view>

#include "engine/Json.h"
#include "sandbox/Result.h"

namespace Sandbox {

using Json = Engine::Json::Value;

// Reading and writing the JSON bodies of the sandbox's routes, on the engine's JSON.
class JsonBody {
public:
    // Arrays and objects nested in each other, the outermost counting 1; deeper bodies are
    // refused: the stored records are written out again recursively.
    static constexpr std::size_t MAX_DEPTH = 32;

    // The parsed body; fails when it is not JSON or nests too deep.
    static Result<Json> Parse(const std::string& text);

    // Compact UTF-8; invalid UTF-8 is replaced rather than thrown on.
    static std::string Write(const Json& value);

    // Names and ids must not hold one (C0 controls, NUL included, and DEL).
    static bool HasControlCharacter(std::string_view text);

    // Reads an optional text member: absent or null gives an empty text, another kind fails.
    static bool OptionalText(const Json& object, const char* name, std::string& out);
};

}  // namespace Sandbox
