#pragma once

#include "engine/Json.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace AppShell {

// The JavaScript that hands a reply to a page callback, and how its result reads.
//
// A reply runs only in the document that asked (by the key that document holds as
// window.qavoHost.frameKey) and only reaches a function of the page's own: the script checks
// both inside the page as it runs and evaluates to one of the markers below.
class PageReply {
public:
    // What a reply script evaluates to.
    static constexpr std::string_view DELIVERED = "qavo-reply:delivered";
    static constexpr std::string_view DOCUMENT_GONE = "qavo-reply:gone";
    // Followed by what was wrong ("missing", "getter", "object", "function"), ":" and the index
    // of the callback path's segment where it was found.
    static constexpr std::string_view REFUSED = "qavo-reply:refused:";

    enum class Outcome {
        Delivered,
        DocumentGone,     // another document is shown: the reply did not run
        CallbackRefused,  // the path does not lead to a function of the page's own
        Unknown,          // any other result (a backend that reports no value)
    };
    struct Reading {
        Outcome outcome = Outcome::Unknown;
        std::string why;  // CallbackRefused: which segment and what it is, in plain English
    };
    // What the result of the script that delivered `callback`'s reply says.
    static Reading ReadResult(std::string_view callback, std::string_view result);

    // A callback name must be a JavaScript identifier or a dotted path of identifiers that leads
    // to a function of the page's own: its first segment is none of the browser's globals
    // (document, location, eval, window, top, ...) and no segment walks to a prototype or a
    // constructor. So a page cannot make the host run script or browser operations through it.
    static bool IsValidCallbackName(std::string_view name);

    // The JSON text embedded in a single-quoted JavaScript string literal so that the page
    // receives exactly that text: the backslash first, then the apostrophe and the line
    // terminators (LF, CR, U+2028, U+2029) are escaped.
    static std::string EscapeForSingleQuotedLiteral(std::string_view json);

    // The reply as a reader knows it, for the host's output: "window." + callback + "('" +
    // escaped json + "')". The page gets BuildScript's text instead.
    static std::string BuildCall(std::string_view callback, std::string_view json);

    // One strict-mode script: when the document shown holds `documentKey`, it hands `json` to
    // the function `callback` leads to, as its one string argument, with the object holding it
    // as `this`. The checks use operators only until the key matched, and the reply text comes
    // after every check, so no other document's code can reach it.
    static std::string BuildScript(std::string_view documentKey, std::string_view callback, std::string_view json);

    // A reply's JSON text: compact, with "<", ">" and "&" written as \u003c, \u003e, \u0026 (the
    // same JSON value) so that no reply reads as markup wherever a page puts it.
    static std::string JsonText(const Engine::Json::Value& reply);

    // A failure reply: {"success":false,<member>:<the failure's message>}, followed by
    // "reason" when the SDK's own text stands in for a message of the platform's, so that the
    // game can show the real cause.
    static Engine::Json::Value Failure(std::string_view member, const std::exception_ptr& failure);

    // A text member of a reply: the text, or null when there is none.
    static Engine::Json::Value TextOrNull(const std::optional<std::string>& text);
};

}  // namespace AppShell
