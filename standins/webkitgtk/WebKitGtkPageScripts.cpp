/*
 * Supplies the script that forwards a page's console output and errors as JSON strings, and turns
 * such a string back into a ConsolePost. The two halves share no code, only the field names level,
 * text, source and frameKey, so a field renamed on one side must be renamed on the other. The
 * reader does not compare the key with anything; it passes it on as found.
 */
#include "webkitgtk/WebKitGtkPageScripts.h"

#include "engine/Json.h"

#include <utility>

namespace Platform {

// Without the message handler the script returns before it wraps the console. The post function
// and JSON.stringify are captured up front, so a page that replaces JSON.stringify later does not
// change what is sent. Values JSON cannot express fall back to String(value): console.log('a', {b:
// 1}, undefined) posts the text 'a {"b":1} undefined'.
const char* HostAnnouncementScript() {
    return R"js((function () {
  'use strict';
  if (typeof window.qavoHost !== 'object' || window.qavoHost === null) {
    window.qavoHost = {};
  }
  // The document's key, as the key script (run just before) gave it: kept here, so that what
  // the page later does to window.qavoHost does not change what the capture sends.
  var key = typeof window.qavoHost.frameKey === 'string' ? window.qavoHost.frameKey : '';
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
      post(stringify({ level: level, text: text, source: source || '', frameKey: key }));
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

std::optional<ConsolePost> ReadConsolePost(const std::string& json) {
    Engine::Json::Value post;
    try {
        post = Engine::Json::Parse(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Text is the one field a post must have: {"level":"warn"} is turned away, while {"text":"hi"}
    // gives a Log message with empty source and key.
    if (!post.is_object() || !post.contains("text") || !post["text"].is_string()) {
        return std::nullopt;
    }
    ConsoleMessage message;
    const std::string level = post.value("level", "log");
    // A level string not listed here also reads as Log.
    message.level = level == "debug"   ? ConsoleLevel::Debug
                    : level == "info"  ? ConsoleLevel::Info
                    : level == "warn"  ? ConsoleLevel::Warning
                    : level == "error" ? ConsoleLevel::Error
                                       : ConsoleLevel::Log;
    message.text = post["text"].get<std::string>();
    if (post.contains("source") && post["source"].is_string()) {
        message.source = post["source"].get<std::string>();
    }
    ConsolePost read{std::move(message), {}};
    // The script writes this field under the literal name frameKey, so the constant has to spell
    // the same name or keys would be dropped silently.
    if (post.contains(FRAME_KEY_ARGUMENT) && post[FRAME_KEY_ARGUMENT].is_string()) {
        read.frameKey = post[FRAME_KEY_ARGUMENT].get<std::string>();
    }
    return read;
}

}  // namespace Platform
