/*
 * Replaces the key for each new document, and checks a message by splitting its URL once for both
 * address and key.
 */
#include "platform/webview/FrameKeyGate.h"

namespace Platform {

const std::string& FrameKeyGate::Renew() {
    m_key = NewFrameKey();
    return m_key;
}

FrameKeyGate::Verdict FrameKeyGate::Check(const std::string& messageUrl) const {
    auto keyed = SplitFrameKey(messageUrl);
    const bool matches = Matches(keyed.key);
    return {std::move(keyed.url), !keyed.key.empty(), matches};
}

}  // namespace Platform
