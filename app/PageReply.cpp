#include "app/PageReply.h"

#include "sdk/SdkException.h"

#include "engine/Exception.h"

namespace AppShell {
namespace {

bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

bool IsIdentifierPart(char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

}  // namespace

bool PageReply::IsValidCallbackName(std::string_view name) {
    bool atStart = true;
    for (char c : name) {
        if (atStart) {
            if (!IsIdentifierStart(c)) {
                return false;
            }
            atStart = false;
        } else if (c == '.') {
            atStart = true;
        } else if (!IsIdentifierPart(c)) {
            return false;
        }
    }
    return !atStart;
}

std::string PageReply::EscapeForSingleQuotedLiteral(std::string_view json) {
    std::string out;
    out.reserve(json.size() + 8);
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\'':
            out += "\\'";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // U+2028 and U+2029 end a line inside a JavaScript string literal: E2 80 A8 / A9.
            if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
                (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
                out += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += c;
            }
        }
    }
    return out;
}

Engine::Json::Value PageReply::Failure(std::string_view member, const std::exception_ptr& failure) {
    Engine::Json::Value reply{{"success", false}, {std::string(member), Engine::ExceptionMessage(failure)}};
    if (const auto reason = Qavo::Sdk::Veyl::ReasonOf(failure)) {
        reply["reason"] = *reason;
    }
    return reply;
}

std::string PageReply::BuildCall(std::string_view callback, std::string_view json) {
    std::string call = "window.";
    call += callback;
    call += "('";
    call += EscapeForSingleQuotedLiteral(json);
    call += "')";
    return call;
}

}  // namespace AppShell
