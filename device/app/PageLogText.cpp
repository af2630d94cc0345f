/*
 * Shortens page texts for logs and records by way of PageParameters::Excerpt, which cuts between
 * UTF-8 characters.
 */
#include "app/PageLogText.h"

#include "app/PageParameters.h"
#include "app/TrustedOrigins.h"

#include <algorithm>

namespace AppShell {

std::string PageLogText::Excerpt(const std::string& text) {
    if (text.size() <= EXCERPT_BYTES) {
        return text;
    }
    return PageParameters::Excerpt(text, EXCERPT_BYTES) + " (" + std::to_string(text.size()) + " bytes in all)";
}

std::string PageLogText::OneLine(const std::string& text) {
    // Cuts to 256 bytes (64 * 4) before the replacement, so only the kept part is scanned; "\r\n"
    // becomes two blanks.
    std::string line = PageParameters::Excerpt(text, METHOD_EXCERPT_BYTES * 4);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

std::string PageLogText::OriginOf(const std::string& url) {
    const auto origin = Origin::Of(url);
    return origin ? origin->ToString() : std::string("(unknown)");
}

}  // namespace AppShell
