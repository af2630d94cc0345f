#pragma once

#include "platform/webview/ConsoleMessage.h"
#include "platform/webview/FrameKey.h"

#include <optional>
#include <string>

namespace Platform {

// What the desktop backend puts into its pages, and how it reads what they send back.

// The name of the script message handler the console capture posts to.
inline constexpr const char* CONSOLE_HANDLER = "qavoConsole";
// The isolated script world in which the host inspects the page's frames: page scripts cannot
// reach into it, so they cannot change what it finds.
inline constexpr const char* HOST_WORLD = "qavo-host";

// Runs at the start of every top-level document: announces the host (window.qavoHost) and
// forwards console calls, uncaught errors and unhandled rejections to CONSOLE_HANDLER.
const char* HostAnnouncementScript();

// The console capture's post: {"level":"log|info|...","text":"...","source":"..."}.
std::optional<ConsoleMessage> ReadConsolePost(const std::string& json);

}  // namespace Platform
