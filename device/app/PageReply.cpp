#include "app/PageReply.h"

#include "sdk/SdkException.h"

#include "engine/Exception.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <vector>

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

// Checks in the page, then the call. Until the key matched, only operators touch page values
// (no call a page could have replaced sees the key); strict mode keeps every function of this
// script out of reach of the page's (no `caller`, no stack frames that give functions away).
// A prototype without a constructor of its own is a plain object of the page's; every built-in
// object, DOM nodes and the window included, has a built-in constructor on its chain.
// A bound function passes as the page's own when its name says it is one ("bound ..."): the
// language does not show what it was bound to, and it can only sit where the page's own script
// put it, among the page's own objects.
constexpr std::string_view REPLY_SCRIPT_HEAD = R"js((function () {
'use strict';
var host = window.qavoHost;
if (typeof host !== 'object' || host === null || host.frameKey !== '@KEY@') { return 'qavo-reply:gone'; }
var path = [@PATH@];
var getPrototype = Object.getPrototypeOf, describe = Object.getOwnPropertyDescriptor;
var objectPrototype = Object.prototype, functionText = Function.prototype.toString, apply = Function.prototype.apply;
var nativeCode = /^function\b[^(]*\(\)\s*\{\s*\[native code\]\s*\}$/;
function isPageFunction(f) {
  if (typeof f !== 'function') { return false; }
  var text;
  try { text = functionText.call(f); } catch (e) { return false; }
  if (!nativeCode.test(text)) { return true; }
  var name = describe(f, 'name');
  return !!name && typeof name.value === 'string' && name.value.indexOf('bound ') === 0 && !describe(f, 'prototype');
}
function isPageObject(o) {
  if (typeof o === 'function') { return isPageFunction(o); }
  if (typeof o !== 'object' || o === null || o === window || o === window.document || o === window.location) { return false; }
  for (var p = getPrototype(o), depth = 0; p !== null; p = getPrototype(p), depth++) {
    if (depth > 64) { return false; }
    if (p === objectPrototype) { continue; }
    var made = describe(p, 'constructor');
    if (made && (!describe(made, 'value') || !isPageFunction(made.value))) { return false; }
  }
  return true;
}
function lookUp(o, name) {
  for (var depth = 0; o !== null && depth <= 64; o = getPrototype(o), depth++) {
    var slot = describe(o, name);
    if (slot) { return slot; }
  }
  return undefined;
}
var holder = window, value;
for (var i = 0; i < path.length; i++) {
  var slot = lookUp(holder, path[i]);
  if (!slot) { return 'qavo-reply:refused:missing:' + i; }
  if (!describe(slot, 'value')) { return 'qavo-reply:refused:getter:' + i; }
  value = slot.value;
  if (i + 1 < path.length) {
    if (!isPageObject(value)) { return 'qavo-reply:refused:object:' + i; }
    holder = value;
  }
}
if (!isPageFunction(value)) { return 'qavo-reply:refused:function:' + (path.length - 1); }
apply.call(value, holder, [')js";
constexpr std::string_view REPLY_SCRIPT_TAIL = R"js(']);
return 'qavo-reply:delivered';
})())js";

std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t dot = std::min(path.find('.', start), path.size());
        segments.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
    return segments;
}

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

Engine::Json::Value PageReply::TextOrNull(const std::optional<std::string>& text) {
    return text ? Engine::Json::Value(*text) : Engine::Json::Value(nullptr);
}

std::string PageReply::BuildScript(std::string_view documentKey, std::string_view callback,
                                   std::string_view json) {
    std::string pathList;
    for (const auto segment : Segments(callback)) {
        pathList += pathList.empty() ? "'" : ", '";
        pathList += EscapeForSingleQuotedLiteral(segment);
        pathList += "'";
    }
    std::string script(REPLY_SCRIPT_HEAD);
    script.replace(script.find("@KEY@"), 5, EscapeForSingleQuotedLiteral(documentKey));
    script.replace(script.find("@PATH@"), 6, pathList);
    script += EscapeForSingleQuotedLiteral(json);
    script += REPLY_SCRIPT_TAIL;
    return script;
}

std::string PageReply::JsonText(const Engine::Json::Value& reply) {
    std::string text = Engine::Json::Dump(reply);
    // Outside strings compact JSON has none of the three: every one is inside a string.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "\\u003c";
            break;
        case '>':
            out += "\\u003e";
            break;
        case '&':
            out += "\\u0026";
            break;
        default:
            out += c;
        }
    }
    return out;
}

PageReply::Reading PageReply::ReadResult(std::string_view callback, std::string_view result) {
    if (result == DELIVERED) {
        return {Outcome::Delivered, {}};
    }
    if (result == DOCUMENT_GONE) {
        return {Outcome::DocumentGone, {}};
    }
    if (result.substr(0, REFUSED.size()) != REFUSED) {
        return {Outcome::Unknown, {}};
    }
    const std::string_view detail = result.substr(REFUSED.size());
    const auto colon = detail.find(':');
    const std::string_view what = detail.substr(0, colon);
    std::size_t index = 0;
    const auto segments = Segments(callback);
    const std::string_view digits = colon == std::string_view::npos ? std::string_view() : detail.substr(colon + 1);
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() ||
        index >= segments.size()) {
        return {Outcome::CallbackRefused, "the page refused it"};
    }
    const std::string prefix =
        "\"" + std::string(callback.substr(0, static_cast<std::size_t>(segments[index].data() - callback.data()) +
                                                    segments[index].size())) +
        "\"";
    if (what == "missing") {
        return {Outcome::CallbackRefused, prefix + " is not defined in the page"};
    }
    if (what == "getter") {
        return {Outcome::CallbackRefused, prefix + " is a getter, not a value the page stored"};
    }
    if (what == "object") {
        return {Outcome::CallbackRefused, prefix + " is not a plain object of the page's own (it is a DOM node, "
                                                   "the window, the document, the location or a built-in object)"};
    }
    if (what == "function") {
        return {Outcome::CallbackRefused, prefix + " is not a function the page's script defined"};
    }
    return {Outcome::CallbackRefused, "the page refused it"};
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
