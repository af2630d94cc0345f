/*
 * Turns page events into prefixed text lines for the print function. OnTraffic skips plain
 * messages, because OnPageMessage prints them together with the app's verdict. A failed page load
 * also sets a flag that nothing here clears.
 */
#include "desktop/TrafficPrinter.h"

#include <algorithm>
#include <utility>

namespace Desktop {

std::string RedactTokens(std::string text) {
    static const std::string key = "\"token\":\"";
    // Each search resumes at the replacement text, which does not contain the key, so the loop
    // moves on to the next token.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        at += key.size();
        auto end = at;
        while (end < text.size() && text[end] != '"') {
            // A backslash takes the next character with it, so the escaped quote in a\"b does not
            // end the value. A text that stops right after a backslash leaves end one past the
            // size, hence the clamp below.
            end += text[end] == '\\' ? 2 : 1;
        }
        end = std::min(end, text.size());
        text.replace(at, end - at, "<redacted>");
    }
    return text;
}

TrafficPrinter::TrafficPrinter(std::function<void(const std::string&)> print) : m_print(std::move(print)) {}

void TrafficPrinter::OnTraffic(const Platform::WebViewTraffic& traffic) {
    using Kind = Platform::WebViewTrafficKind;
    switch (traffic.kind) {
    case Kind::Message:
        break;  // printed as the app judged it
    case Kind::Script:
        m_print("[page] reply " + RedactTokens(traffic.text));
        break;
    case Kind::Finished:
        m_print("[page] finished " + std::to_string(traffic.code) + " " + traffic.pageUrl);
        break;
    case Kind::Error:
        // A ResourceError is printed too, but does not count as a failed page.
        m_pageFailed = true;
        m_print("[page] error " + std::to_string(traffic.code) + " " + traffic.text + " " + traffic.pageUrl);
        break;
    case Kind::ResourceError:
        // Code 0 prints as "failed", any other code as its number.
        m_print("[page] error " + (traffic.code == 0 ? std::string("failed") : std::to_string(traffic.code)) + " " +
                traffic.text);
        break;
    case Kind::Console:
        m_print(std::string("[console] ") +
                Platform::ConsoleLevelName(static_cast<Platform::ConsoleLevel>(traffic.code)) + " " + traffic.text);
        break;
    }
}

void TrafficPrinter::OnPageMessage(const AppShell::PageMessageRecord& message) {
    if (message.accepted) {
        m_print("[page] message " + message.method + " " + message.params + " (from " + message.origin + ")");
        return;
    }
    // The host's own option is the way to trust an origin here.
    const std::string advice = message.refusal == AppShell::PageRefusal::UntrustedOrigin
                                   ? "add --trusted-origin " + message.origin
                                   : message.advice;
    m_print("[page] refused: " + message.reason + " (" + advice + ")");
}

}  // namespace Desktop
