#include "sandbox/JsonBody.h"

namespace Sandbox {

std::optional<Json> JsonBody::Parse(const std::string& text) {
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
