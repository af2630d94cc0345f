#include "desktop/TrafficPrinter.h"

#include "engine/TextEncoding.h"
#include "app/PageReply.h"

#include <algorithm>
#include <utility>

namespace Desktop {

std::string RedactTokens(std::string text) {
    static const std::string key = "\"token\":\"";
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        at += key.size();
        auto end = at;
        while (end < text.size() && text[end] != '"') {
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
        break;  // replies are printed from the app's record of them, in their short form
    case Kind::Finished:
        m_print("[page] finished " + std::to_string(traffic.code) + " " + traffic.pageUrl);
        break;
    case Kind::Error:
        m_pageFailed = true;
        m_print("[page] error " + std::to_string(traffic.code) + " " + traffic.text + " " + traffic.pageUrl);
        break;
    case Kind::ResourceError:
        m_print("[page] error " + (traffic.code == 0 ? std::string("failed") : std::to_string(traffic.code)) + " " +
                traffic.text);
        break;
    case Kind::Console:
        // The component has made the text one line; escaping again here would double it.
        m_print(std::string("[console] ") +
                Platform::ConsoleLevelName(static_cast<Platform::ConsoleLevel>(traffic.code)) + " " + traffic.text);
        break;
    }
}

void TrafficPrinter::OnPageReply(const AppShell::PageReplyRecord& reply) {
    m_print("[page] reply " + AppShell::PageReply::BuildCall(reply.callback, RedactTokens(reply.json)));
}

// What the page sent is printed on one line: valid JSON may hold line breaks between its values,
// and a method name anything, which must not start lines that read as the host's.
void TrafficPrinter::OnPageMessage(const AppShell::PageMessageRecord& message) {
    using Engine::TextEncoding;
    if (message.accepted) {
        m_print(TextEncoding::EscapeControlCharacters("[page] message " + message.method + " " + message.params +
                                                      " (from " + message.origin + ")"));
        return;
    }
    // The host's own option is the way to trust an origin here.
    const std::string advice = message.refusal == AppShell::PageRefusal::UntrustedOrigin
                                   ? "add --trusted-origin " + message.origin
                                   : message.advice;
    m_print(TextEncoding::EscapeControlCharacters("[page] refused: " + message.reason + " (" + advice + ")"));
}

}  // namespace Desktop
