#pragma once

#include "platform/webview/ConsoleMessage.h"
#include "platform/webview/FrameKey.h"

#include <optional>
#include <string>

namespace Platform {

// What the desktop backend puts into its pages, and how it reads what they send back.

// The name of the script message handler the console capture posts to.
inline constexpr const char* CONSOLE_HANDLER = "qavoConsole";

// Runs at the start of every top-level document: announces the host (window.qavoHost) and
// forwards console calls, uncaught errors and unhandled rejections to CONSOLE_HANDLER, with the
// document's frame key as window.qavoHost.frameKey held when it ran (install it after the key). Every frame of the page can reach the handler, but only the top
// document and frames of its origin can read the key.
const char* HostAnnouncementScript();

// One post to CONSOLE_HANDLER: {"level":"log|info|...","text":"...","source":"...","frameKey":"..."}.
struct ConsolePost {
    ConsoleMessage message;
    std::string frameKey;  // "" when the post carried none

    bool operator==(const ConsolePost&) const = default;
};
std::optional<ConsolePost> ReadConsolePost(const std::string& json);

}  // namespace Platform
