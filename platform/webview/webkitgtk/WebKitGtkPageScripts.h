#pragma once

#include "platform/webview/ConsoleMessage.h"

#include <optional>
#include <string>

namespace Platform {

// What the desktop backend puts into its pages, and how it reads what they send back.

// The name of the script message handler the console capture posts to.
inline constexpr const char* kConsoleHandler = "qavoConsole";
// The isolated script world in which the host inspects the page's frames: page scripts cannot
// reach into it, so they cannot change what it finds.
inline constexpr const char* kHostWorld = "qavo-host";
// The message argument that carries the page's frame key.
inline constexpr const char* kFrameKeyArgument = "frameKey";

// Runs at the start of every top-level document: announces the host (window.qavoHost) and
// forwards console calls, uncaught errors and unhandled rejections to kConsoleHandler.
const char* HostAnnouncementScript();
// Evaluated in kHostWorld: "true" when every frame inside the page, however deep, shows the
// page's own origin (a sandboxed frame has an opaque one).
const char* SameOriginFramesScript();
// A fresh key of 128 random bits, as 32 hex digits.
std::string NewFrameKey();
// Hands `key` to the page now shown, as window.qavoHost.frameKey.
std::string FrameKeyScript(const std::string& key);

// A message URL without its frame key argument, and the key ("" when there is none).
struct KeyedUrl {
    std::string url;
    std::string key;
};
KeyedUrl SplitFrameKey(const std::string& url);

// The console capture's post: {"level":"log|info|...","text":"...","source":"..."}.
std::optional<ConsoleMessage> ReadConsolePost(const std::string& json);

}  // namespace Platform
