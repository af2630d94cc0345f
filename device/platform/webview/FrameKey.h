#pragma once

#include <string>

namespace Platform {

// Which frame sent a page message, where the web engine does not say: each committed page gets
// a fresh key that only its top frame is given (window.qavoHost.frameKey, which qavo-bridge.js
// sends with every message); a frame of another origin cannot read it. Backends use these.

// The message argument that carries the page's frame key.
inline constexpr const char* FRAME_KEY_ARGUMENT = "frameKey";

// A fresh key of 128 random bits, as 32 hex digits.
std::string NewFrameKey();
// Hands `key` to the page now shown, as window.qavoHost.frameKey.
std::string FrameKeyScript(const std::string& key);

// A message URL without its frame key argument, and the key ("" when there is none).
struct KeyedUrl {
    std::string url;
    std::string key;
};
KeyedUrl SplitFrameKey(const std::string& url);

}  // namespace Platform
