#pragma once

#include "app/PageTraffic.h"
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

    // A finished load or a failed one, the page's console. Page messages and replies come from
    // the app, which judges and sends them (OnPageMessage, OnPageReply), not from the view.
    void OnTraffic(const Platform::WebViewTraffic& traffic);
    // "[page] reply window.<callback>('<json>')", tokens redacted: what the page was answered,
    // not the longer script that delivers it.
    void OnPageReply(const AppShell::PageReplyRecord& reply);
    // "[page] message ..." for a message the app accepted; "[page] refused: why (what to do)"
    // for one it refused.
    void OnPageMessage(const AppShell::PageMessageRecord& message);
    // Whether a load of the page failed since the host started.
    bool PageFailed() const { return m_pageFailed; }

private:
    std::function<void(const std::string&)> m_print;
    bool m_pageFailed = false;
};

}  // namespace Desktop
