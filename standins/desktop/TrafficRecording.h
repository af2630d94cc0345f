#pragma once

#include "app/PageTraffic.h"
#include "engine/Json.h"

#include <string>
#include <vector>

namespace Desktop {

// A session's page traffic as JSON lines (--record), and a session checked against such a
// recording (--expect). Each line is a message ({"type":"message","id","method","params"}) or a
// reply ({"type":"reply","id","callback","reply"}), tokens redacted; "volatile" lists the JSON
// pointers of the members that differ from run to run (ids, times, addresses, tokens), whose
// values a comparison skips.
class TrafficRecording {
public:
    void Add(const AppShell::PageMessageRecord& message);
    void Add(const AppShell::PageReplyRecord& reply);

    const std::vector<Engine::Json::Value>& Lines() const { return m_lines; }
    // One line each, in the order they came.
    std::string Text() const;

    // Reads the lines of a recording; throws std::runtime_error naming the bad line.
    static std::vector<Engine::Json::Value> Parse(const std::string& text);

    // What differs between a recording and this session, one readable line each; empty when
    // they agree. Lines are compared in order per method (a message and its reply by the
    // message's method), so calls of different methods may interleave differently; volatile
    // members only have to be there.
    static std::vector<std::string> Differences(const std::vector<Engine::Json::Value>& expected,
                                                const std::vector<Engine::Json::Value>& actual);

private:
    std::vector<Engine::Json::Value> m_lines;
    std::vector<std::pair<std::uint64_t, std::string>> m_methods;  // message id -> method
};

}  // namespace Desktop
