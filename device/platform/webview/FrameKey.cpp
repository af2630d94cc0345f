/*
 * Makes a random key, wraps it in a script for the page, and later takes it back out of a message
 * URL.
 */
#include "platform/webview/FrameKey.h"

#include "engine/SecureRandom.h"

namespace Platform {

std::string NewFrameKey() {
    return Engine::SecureRandom::Hex(16);
}

std::string FrameKeyScript(const std::string& key) {
    // An existing qavoHost object is kept with its other members. The key goes between the quotes
    // unescaped, which suits hex digits only.
    return "(function () { if (typeof window.qavoHost !== 'object' || window.qavoHost === null) { window.qavoHost "
           "= {}; } window.qavoHost.frameKey = '" +
           key + "'; })();";
}

KeyedUrl SplitFrameKey(const std::string& url) {
    const auto query = url.find('?');
    if (query == std::string::npos) {
        return {url, {}};
    }
    const auto fragment = url.find('#', query);
    const std::string head = url.substr(0, query + 1);
    const std::string tail = fragment == std::string::npos ? std::string() : url.substr(fragment);
    const std::string arguments =
        url.substr(query + 1, fragment == std::string::npos ? std::string::npos : fragment - query - 1);
    const std::string prefix = std::string(FRAME_KEY_ARGUMENT) + "=";
    KeyedUrl result;
    std::string kept;
    std::size_t at = 0;
    // Running also at `at == size` visits the empty argument after a trailing "&", which is then
    // dropped; empty ones between others keep their "&".
    while (at <= arguments.size()) {
        auto end = arguments.find('&', at);
        if (end == std::string::npos) {
            end = arguments.size();
        }
        const std::string argument = arguments.substr(at, end - at);
        if (argument.compare(0, prefix.size(), prefix) == 0) {
            // With several keys in one URL, the last one wins.
            result.key = argument.substr(prefix.size());
        } else if (!argument.empty() || end < arguments.size()) {
            kept += (kept.empty() ? "" : "&") + argument;
        }
        at = end + 1;
    }
    result.url = kept.empty() ? url.substr(0, query) + tail : head + kept + tail;
    return result;
}

}  // namespace Platform
