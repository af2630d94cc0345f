#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/JsonBody.h"

namespace Sandbox {

// A session's traffic as JSON lines, made from the inspector's events: the host's recording
// (--record, checked by --expect) and the inspector's export are these lines. Each line is a
// message ({"type":"message","id","method","params"}), a reply ({"type":"reply","id","method",
// "callback","reply"}) or a platform SDK call or answer ({"type":"platform","id","method",
// "call","phase","data"}); tokens redacted; "volatile" lists the JSON pointers of the members
// that differ from run to run (ids, times, addresses, tokens), whose values a comparison skips.
class TrafficLines {
public:
    // Makes the line of an inspector event; refused messages and the sandbox's own platform
    // events are not the game's traffic and make none. Whether it made one.
    bool Add(const Json& event);

    const std::vector<Json>& Lines() const { return m_lines; }
    // One line each, in the order they came.
    std::string Text() const;

    // Reads the lines of a recording; throws std::runtime_error naming the bad line.
    static std::vector<Json> Parse(const std::string& text);

    // What differs between a recording and this session, one readable line each; empty when
    // they agree. Lines are compared in order per method and type (a message, its platform calls
    // and its reply by the message's method; platform calls also per SDK method), so calls of
    // different methods may interleave differently; volatile members only have to be there.
    static std::vector<std::string> Differences(const std::vector<Json>& expected, const std::vector<Json>& actual);

    // Every string member whose name holds "token" (any case) becomes "<redacted>".
    static Json RedactTokens(Json value);

private:
    std::string MethodOf(const Json& id) const;

    std::vector<Json> m_lines;
    std::vector<std::pair<std::uint64_t, std::string>> m_methods;  // message id -> method
};

}  // namespace Sandbox
