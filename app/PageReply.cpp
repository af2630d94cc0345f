#include "app/PageReply.h"

#include "sdk/SdkException.h"

#include "engine/Exception.h"

#include <algorithm>
#include <cstddef>

namespace AppShell {
namespace {

bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

bool IsIdentifierPart(char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

// Names on a page's global object that the browser provides. A callback through one of them
// would call the browser's own code with the reply text as its argument (document.write,
// location.assign, eval, setTimeout, window.open, a storage or a network call, ...), or reach
// another window's functions (top, parent, opener, frames).
constexpr std::string_view BROWSER_GLOBALS[] = {
    // the window under its other names, and other windows
    "window",
    "self",
    "globalThis",
    "top",
    "parent",
    "frames",
    "opener",
    "frameElement",
    "content",
    // running text as script, now or later
    "eval",
    "Function",
    "setTimeout",
    "setInterval",
    "setImmediate",
    "queueMicrotask",
    "requestAnimationFrame",
    "requestIdleCallback",
    "importScripts",
    "execScript",
    // the page, its address and its history
    "document",
    "location",
    "history",
    "navigation",
    "navigator",
    "customElements",
    "trustedTypes",
    // the window's own operations
    "open",
    "close",
    "stop",
    "print",
    "alert",
    "confirm",
    "prompt",
    "showModalDialog",
    "focus",
    "blur",
    "find",
    "moveTo",
    "moveBy",
    "resizeTo",
    "resizeBy",
    "scroll",
    "scrollTo",
    "scrollBy",
    "postMessage",
    "dispatchEvent",
    "addEventListener",
    "removeEventListener",
    "reportError",
    "structuredClone",
    "getComputedStyle",
    "matchMedia",
    "atob",
    "btoa",
    "createImageBitmap",
    "getSelection",
    // storage
    "localStorage",
    "sessionStorage",
    "indexedDB",
    "caches",
    "cookieStore",
    "crypto",
    // the network and other threads
    "fetch",
    "XMLHttpRequest",
    "WebSocket",
    "EventSource",
    "Worker",
    "SharedWorker",
    "BroadcastChannel",
    "MessageChannel",
    "Request",
    "Response",
    "Image",
    "Audio",
    "Option",
    // objects of the host or the browser
    "webkit",
    "chrome",
    "external",
    "console",
    "performance",
    "screen",
    "visualViewport",
    "speechSynthesis",
    "clientInformation",
    "styleMedia",
    "origin",
    "name",
    "status",
    // the language's own objects
    "Object",
    "Array",
    "String",
    "Number",
    "Boolean",
    "Symbol",
    "BigInt",
    "Math",
    "JSON",
    "Reflect",
    "Proxy",
    "Promise",
    "Date",
    "RegExp",
    "Error",
    "Atomics",
    "WebAssembly",
    "Intl",
    "ArrayBuffer",
    "SharedArrayBuffer",
    "DataView",
    "WeakRef",
    "FinalizationRegistry",
    "Iterator",
    "AsyncFunction",
    "GeneratorFunction",
    "decodeURI",
    "decodeURIComponent",
    "encodeURI",
    "encodeURIComponent",
    "escape",
    "unescape",
    "isFinite",
    "isNaN",
    "parseFloat",
    "parseInt",
};

// Segments that walk from any object to its prototype or constructor (and so to Function).
constexpr std::string_view PROTOTYPE_SEGMENTS[] = {
    "constructor",      "prototype",        "__proto__", "__defineGetter__", "__defineSetter__",
    "__lookupGetter__", "__lookupSetter__", "caller",    "callee",           "arguments",
};

template <std::size_t N>
bool IsOneOf(std::string_view segment, const std::string_view (&names)[N]) {
    for (const auto name : names) {
        if (segment == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool PageReply::IsValidCallbackName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    bool first = true;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t dot = std::min(name.find('.', start), name.size());
        const std::string_view segment = name.substr(start, dot - start);
        if (segment.empty() || !IsIdentifierStart(segment.front())) {
            return false;
        }
        for (char c : segment) {
            if (!IsIdentifierPart(c)) {
                return false;
            }
        }
        if ((first && IsOneOf(segment, BROWSER_GLOBALS)) || IsOneOf(segment, PROTOTYPE_SEGMENTS)) {
            return false;
        }
        first = false;
        start = dot + 1;
    }
    return true;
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
