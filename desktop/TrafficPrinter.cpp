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

void TrafficPrinter::OnTrace(const std::string& kind, const std::string& text, const std::string& page) {
    if (kind == "message") {
        m_print("[page] message " + text + " (from " + page + ")");
    } else if (kind == "script") {
        m_print("[page] reply " + RedactTokens(text));
    } else if (kind == "finished") {
        m_print("[page] finished " + text + " " + page);
    } else if (kind == "error") {
        m_pageFailed = true;
        m_print("[page] error " + text + " " + page);
    }
}

}  // namespace Desktop
