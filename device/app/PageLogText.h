#pragma once

#include <cstddef>
#include <string>

namespace AppShell {

// How page texts appear in log lines and refusal records: long enough to recognise, short
// enough for one line.
class PageLogText {
public:
    static constexpr std::size_t EXCERPT_BYTES = 2048;
    static constexpr std::size_t METHOD_EXCERPT_BYTES = 64;

    // The text, or its first EXCERPT_BYTES followed by its full length.
    static std::string Excerpt(const std::string& text);
    // A page's text on one line: cut short, line breaks as blanks.
    static std::string OneLine(const std::string& text);
    // The origin of a page's URL, or "(unknown)".
    static std::string OriginOf(const std::string& url);
};

}  // namespace AppShell
