#pragma once

#include <string>

namespace Platform {

enum class ConsoleLevel { Debug, Log, Info, Warning, Error };

// A line the page wrote to its console, or an uncaught error or rejected promise (level Error).
struct ConsoleMessage {
    ConsoleLevel level = ConsoleLevel::Log;
    std::string text;
    // Where it came from ("" when the page did not say): a script URL with its line, "url:line".
    std::string source;
    // Who wrote it, where the backend cannot vouch it was the page itself: what the backend knows
    // of the frame or script, e.g. "a frame inside the page, of http://ads.example". "" for the
    // page's own top document.
    std::string sender;

    bool operator==(const ConsoleMessage&) const = default;
};

// "debug", "log", "info", "warn" or "error".
const char* ConsoleLevelName(ConsoleLevel level);

}  // namespace Platform
