#include "desktop/TrafficRecording.h"

#include "desktop/TrafficPrinter.h"

namespace Desktop {

namespace {

using Engine::Json::Value;

// What the page sent, as JSON when it is; a text that is not stays a text in the recording.
Value ParsedOrText(const std::string& text) {
    try {
        return Engine::Json::Parse(RedactTokens(text));
    } catch (const std::exception&) {
        return Value(RedactTokens(text));
    }
}

}  // namespace

void TrafficRecording::Add(const AppShell::PageMessageRecord& message) {
    Value event = Value::object();
    event["kind"] = "message";
    event["id"] = message.id;
    event["method"] = message.method;
    event["params"] = ParsedOrText(message.params);
    event["accepted"] = message.accepted;
    m_lines.Add(event);
}

void TrafficRecording::Add(const AppShell::PageReplyRecord& reply) {
    Value event = Value::object();
    event["kind"] = "reply";
    event["id"] = reply.id;
    event["callback"] = reply.callback;
    event["reply"] = ParsedOrText(reply.json);
    event["elapsedMs"] = reply.elapsedMs;
    m_lines.Add(event);
}

void TrafficRecording::Add(const Engine::Json::Value& inspectorEvent) {
    m_lines.Add(inspectorEvent);
}

}  // namespace Desktop
