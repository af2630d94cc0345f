#pragma once

#include "engine/Json.h"

#include <exception>
#include <string>
#include <string_view>

namespace AppShell {

// The JavaScript that hands a reply to a page callback: window.<callback>('<json>').
class PageReply {
public:
    // A callback name must be a JavaScript identifier or a dotted path of identifiers that leads
    // to a function of the page's own: its first segment is none of the browser's globals
    // (document, location, eval, window, top, ...) and no segment walks to a prototype or a
    // constructor. So a page cannot make the host run script or browser operations through it.
    static bool IsValidCallbackName(std::string_view name);

    // The JSON text embedded in a single-quoted JavaScript string literal so that the page
    // receives exactly that text: the backslash first, then the apostrophe and the line
    // terminators (LF, CR, U+2028, U+2029) are escaped.
    static std::string EscapeForSingleQuotedLiteral(std::string_view json);

    // "window." + callback + "('" + escaped json + "')".
    static std::string BuildCall(std::string_view callback, std::string_view json);

    // A failure reply: {"success":false,<member>:<the failure's message>}, followed by
    // "reason" when the SDK's own text stands in for a message of the platform's, so that the
    // game can show the real cause.
    static Engine::Json::Value Failure(std::string_view member, const std::exception_ptr& failure);
};

}  // namespace AppShell
