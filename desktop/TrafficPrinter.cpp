#include "desktop/TrafficPrinter.h"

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
        m_print("[page] message " + traffic.text + " (from " + traffic.pageUrl + ")");
        break;
    case Kind::Script:
        m_print("[page] reply " + RedactTokens(traffic.text));
        break;
    case Kind::Finished:
        m_print("[page] finished " + std::to_string(traffic.code) + " " + traffic.pageUrl);
        break;
    case Kind::Error:
        m_pageFailed = true;
        m_print("[page] error " + std::to_string(traffic.code) + " " + traffic.text + " " + traffic.pageUrl);
        break;
    }
}

}  // namespace Desktop
