#pragma once

#include "app/PageTraffic.h"
#include "engine/Json.h"
#include "sandbox/TrafficLines.h"

#include <string>
#include <vector>

namespace Desktop {

// A session's page traffic as JSON lines (--record), and a session checked against such a
// recording (--expect): the lines the sandbox's inspector exports, made by the same code
// (Sandbox::TrafficLines), from the app's records or from the inspector's events.
class TrafficRecording {
public:
    void Add(const AppShell::PageMessageRecord& message);
    void Add(const AppShell::PageReplyRecord& reply);
    // An event as the inspector takes it (a platform SDK call or answer, a message, a reply).
    void Add(const Engine::Json::Value& inspectorEvent);

    const std::vector<Engine::Json::Value>& Lines() const { return m_lines.Lines(); }
    // One line each, in the order they came.
    std::string Text() const { return m_lines.Text(); }

    // Reads the lines of a recording; throws std::runtime_error naming the bad line.
    static std::vector<Engine::Json::Value> Parse(const std::string& text) { return Sandbox::TrafficLines::Parse(text); }

    // What differs between a recording and this session, one readable line each; empty when
    // they agree (see Sandbox::TrafficLines::Differences).
    static std::vector<std::string> Differences(const std::vector<Engine::Json::Value>& expected,
                                                const std::vector<Engine::Json::Value>& actual) {
        return Sandbox::TrafficLines::Differences(expected, actual);
    }

private:
    Sandbox::TrafficLines m_lines;
};

}  // namespace Desktop
