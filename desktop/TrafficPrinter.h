#pragma once

#include "platform/webview/WebViewEnvironment.h"

#include <functional>
#include <string>

namespace Desktop {

// Tokens are secrets: every "token" string member of a JSON text becomes "<redacted>".
std::string RedactTokens(std::string text);

// Prints what the game view reports of its page as "[page] ..." lines on the host's output.
class TrafficPrinter {
public:
    explicit TrafficPrinter(std::function<void(const std::string& line)> print);

    // A page message, a script run in the page (replies), a finished load or a failed one.
    void OnTraffic(const Platform::WebViewTraffic& traffic);
    // Whether a load of the page failed since the host started.
    bool PageFailed() const { return m_pageFailed; }

private:
    std::function<void(const std::string&)> m_print;
    bool m_pageFailed = false;
};

}  // namespace Desktop
