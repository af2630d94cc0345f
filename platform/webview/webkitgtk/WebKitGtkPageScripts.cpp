/*
 * Captures page console output and turns the posted JSON back into a ConsoleMessage. The script
 * sends each entry as a string with level, text and source; ReadConsolePost parses that string and
 * treats it as untyped page input, returning nothing when it is unusable. The key names and level
 * words must stay the same on both sides.
 */
#include "platform/webview/webkitgtk/WebKitGtkPageScripts.h"

#include "engine/Json.h"


namespace Platform {

// The script keeps its own references to the bound postMessage and JSON.stringify, so later page
// changes to them do not affect the capture. Without a handler it returns early, leaving the
// console untouched but window.qavoHost in place. Arguments are joined by spaces: console.log('a',
// {b: 1}) posts the text 'a {"b":1}'. Errors are spelled out by hand because JSON.stringify gives
// '{}' for a plain Error.
const char* HostAnnouncementScript() {
    return R"js((function () {
  'use strict';
  if (typeof window.qavoHost !== 'object' || window.qavoHost === null) {
    window.qavoHost = {};
  }
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.qavoConsole;
  if (!handler) {
    return;
  }
  var post = handler.postMessage.bind(handler);
  var stringify = JSON.stringify;
  function show(value) {
    if (typeof value === 'string') {
      return value;
    }
    if (value instanceof Error) {
      return value.name + ': ' + value.message;
    }
    try {
      var json = stringify(value);
      if (json !== undefined) {
        return json;
      }
    } catch (e) {
    }
    return String(value);
  }
  function send(level, text, source) {
    try {
      post(stringify({ level: level, text: text, source: source || '' }));
    } catch (e) {
    }
  }
  ['debug', 'log', 'info', 'warn', 'error'].forEach(function (level) {
    var original = console[level];
    console[level] = function () {
      send(level, Array.prototype.map.call(arguments, show).join(' '));
      if (typeof original === 'function') {
        return original.apply(console, arguments);
      }
    };
  });
  window.addEventListener('error', function (event) {
    var where = event.filename ? event.filename + ':' + event.lineno : '';
    send('error', 'Uncaught ' + (event.error !== undefined && event.error !== null ? show(event.error) : event.message),
         where);
  });
  window.addEventListener('unhandledrejection', function (event) {
    send('error', 'Unhandled rejection: ' + show(event.reason));
  });
})();)js";
}

std::optional<ConsoleMessage> ReadConsolePost(const std::string& json) {
    Engine::Json::Value post;
    try {
        post = Engine::Json::Parse(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Text is the one required field; a post without it as a string is dropped whole.
    if (!post.is_object() || !post.contains("text") || !post["text"].is_string()) {
        return std::nullopt;
    }
    ConsoleMessage message;
    const std::string level = post.value("level", "log");
    // A level word outside this list falls through to Log, so the entry is kept.
    message.level = level == "debug"   ? ConsoleLevel::Debug
                    : level == "info"  ? ConsoleLevel::Info
                    : level == "warn"  ? ConsoleLevel::Warning
                    : level == "error" ? ConsoleLevel::Error
                                       : ConsoleLevel::Log;
    message.text = post["text"].get<std::string>();
    // Source is optional, and one that is not a string leaves the field at its default.
    if (post.contains("source") && post["source"].is_string()) {
        message.source = post["source"].get<std::string>();
    }
    return message;
}

}  // namespace Platform
