/*
 * Wraps nlohmann::json so that malformed text and values of the wrong kind both surface as this
 * namespace's Error, with a message that names the kind found.
 */
#include "engine/Json.h"

namespace Engine::Json {

Value Parse(std::string_view text) {
    try {
        // The text must be exactly one JSON value: empty text and trailing characters are errors
        // too.
        return Value::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw Error(std::string("Invalid JSON: ") + e.what());
    }
}

Value ParseObject(std::string_view text) {
    Value value = Parse(text);
    if (!value.is_object()) {
        throw Error("Expected a JSON object, got " + KindName(value));
    }
    return value;
}

std::string Dump(const Value& value) {
    // An indent of -1 puts everything on one line. With the replace handler, invalid UTF-8 becomes
    // U+FFFD; the default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string DumpIndented(const Value& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string KindName(const Value& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "a number";
    case nlohmann::json::value_t::binary:
        return "binary data";
    case nlohmann::json::value_t::discarded:
        break;
    }
    return "nothing";
}

namespace detail {

void ThrowWrongKind(std::string_view member, std::string_view expected, const Value& value) {
    // For a member "id" expected to be "a string" but holding 5, the message reads: JSON member
    // "id" must be a string, got a number.
    throw Error("JSON member \"" + std::string(member) + "\" must be " + std::string(expected) + ", got " +
                KindName(value));
}

}  // namespace detail

}  // namespace Engine::Json
