#pragma once

#include "platform/webview/FrameKey.h"

#include <string>

namespace Platform {

// The key of the document a backend shows, and the check of a page message against it: which
// key the message carries, whether it is this document's, and the key the backend vouches with.
class FrameKeyGate {
public:
    // A page message as the gate found it: its URL without the key, and what the key says.
    struct Verdict {
        std::string url;
        // The message carries a key at all (matching or not).
        bool keyed = false;
        // The key is the current document's.
        bool matches = false;
    };

    // The key of the document shown, "" before the first; a request vouched for carries it.
    const std::string& DocumentKey() const { return m_key; }
    bool HasKey() const { return !m_key.empty(); }
    // A new document gets a fresh key.
    const std::string& Renew();
    // The document shown was given `key` before it was committed.
    void Adopt(std::string key) { m_key = std::move(key); }

    // Whether `key` is the document's; no key matches before the document has one.
    bool Matches(const std::string& key) const { return !m_key.empty() && key == m_key; }
    Verdict Check(const std::string& messageUrl) const;

private:
    std::string m_key;
};

}  // namespace Platform
