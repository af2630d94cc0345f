#pragma once

#include "platform/webview/WebViewEvent.h"

#include <cstdint>
#include <string>

namespace AppShell {

// Why the bridge refused a page message.
enum class PageRefusal {
    None,             // accepted
    UntrustedOrigin,  // the page's origin is not a trusted one
    UnknownFrame,     // sent by a frame inside the page or a new window, which the view cannot vouch for
    NoMethod,         // the message names no method
    Unparsable,       // the parameters are not a JSON object
    TooLarge,         // the parameters are longer than the bridge takes
    TooDeep,          // the parameters nest deeper than the bridge takes
    UnknownMethod,    // no request of that name
    InvalidCallback,  // the callback name does not lead to a function of the page's own
    SystemLink,       // a link for the system's handler that the page may not open now
};

// One page message as the bridge judged it. Carries no token.
struct PageMessageRecord {
    std::uint64_t id = 0;  // counts the page messages of this bridge from 1
    std::string method;    // empty when the message had none
    std::string params;    // the parameters text after decoding (an excerpt when the message was refused)
    std::string origin;    // the origin of the page that sent it
    bool accepted = false;
    // Refused only: what was wrong and what to do about it, in plain English.
    PageRefusal refusal = PageRefusal::None;
    std::string reason;  // e.g. "message from untrusted origin http://localhost:8701"
    std::string advice;  // e.g. "add http://localhost:8701 to the trusted origins"
};

// One reply the bridge ran in the page. Carries no token: a login token reads "<redacted>".
struct PageReplyRecord {
    std::uint64_t id = 0;  // the page message it answers
    std::string callback;
    std::string json;
    double elapsedMs = 0;  // from the message to the reply, on the engine's frame clock
};

// The bridge handling an accepted page message: raised when it starts and again when it ends,
// failed or not. What the app asks of the platform in between, it asks for that message; a
// message handled inside another one's handling ends before it.
struct PageHandlingRecord {
    std::uint64_t id = 0;  // the page message
    bool ended = false;
};

// What the page says to the app and what the app answers, for whoever watches: the host's
// traffic printer, the sandbox's inspector. Observers run on the main thread; a failing
// observer is logged and disturbs neither the bridge nor the other observers.
class PageTraffic {
public:
    Platform::WebViewEvent<void(const PageMessageRecord&)>& Messages() { return m_messages; }
    Platform::WebViewEvent<void(const PageReplyRecord&)>& Replies() { return m_replies; }
    Platform::WebViewEvent<void(const PageHandlingRecord&)>& Handling() { return m_handling; }

private:
    Platform::WebViewEvent<void(const PageMessageRecord&)> m_messages;
    Platform::WebViewEvent<void(const PageReplyRecord&)> m_replies;
    Platform::WebViewEvent<void(const PageHandlingRecord&)> m_handling;
};

}  // namespace AppShell
