#include "desktop/TrafficRecording.h"

#include "desktop/TrafficPrinter.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace Desktop {

namespace {

using Engine::Json::Value;

// Members whose values change from run to run: ids the platform or the page makes up, times,
// addresses with the sandbox's port, tokens.
const std::set<std::string> VOLATILE_MEMBERS{"token",       "paymentId",  "orderId",  "transactionUrl",
                                             "time",        "orderTime",  "uuid",     "url",
                                             "callbackUrl", "deliveryId", "elapsedMs"};

std::string Escape(const std::string& name) {
    std::string escaped;
    for (const char c : name) {
        escaped += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    }
    return escaped;
}

void MarkVolatile(const Value& value, const std::string& at, Value& marks) {
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) {
            const std::string pointer = at + "/" + Escape(name);
            if (VOLATILE_MEMBERS.count(name)) {
                marks.push_back(pointer);
            } else {
                MarkVolatile(member, pointer, marks);
            }
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            MarkVolatile(value[i], at + "/" + std::to_string(i), marks);
        }
    }
}

Value ParsedOrText(const std::string& text) {
    try {
        return Engine::Json::Parse(RedactTokens(text));
    } catch (const std::exception&) {
        return Value(RedactTokens(text));
    }
}

Value WithMarks(Value line) {
    Value marks = Value::array();
    MarkVolatile(line, "", marks);
    line["volatile"] = std::move(marks);
    return line;
}

void Compare(const Value& expected, const Value& actual, const std::string& at, const std::set<std::string>& skip,
             std::vector<std::string>& found) {
    if (skip.count(at)) {
        return;
    }
    const std::string where = at.empty() ? "the line" : at;
    if (expected.is_object() && actual.is_object()) {
        for (const auto& [name, member] : expected.items()) {
            const std::string pointer = at + "/" + Escape(name);
            if (!actual.contains(name)) {
                found.push_back(pointer + " is missing, the recording has " + Engine::Json::Dump(member));
            } else {
                Compare(member, actual[name], pointer, skip, found);
            }
        }
        for (const auto& [name, member] : actual.items()) {
            if (!expected.contains(name)) {
                found.push_back(at + "/" + Escape(name) + " is " + Engine::Json::Dump(member) +
                                ", not in the recording");
            }
        }
        return;
    }
    if (expected.is_array() && actual.is_array() && expected.size() == actual.size()) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            Compare(expected[i], actual[i], at + "/" + std::to_string(i), skip, found);
        }
        return;
    }
    if (expected != actual) {
        found.push_back(where + " is " + Engine::Json::Dump(actual) + ", the recording has " +
                        Engine::Json::Dump(expected));
    }
}

std::string KeyOf(const Value& line) {
    return line.value("method", std::string("(no method)"));
}

// "qavoPay #2 reply": the method, and which of its lines of that type, counted from 1.
std::string Describe(const std::vector<const Value*>& lines, std::size_t index) {
    const std::string type = lines[index]->value("type", std::string("line"));
    const auto nth = std::count_if(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                   [&](const Value* line) { return line->value("type", std::string("line")) == type; });
    return KeyOf(*lines[index]) + " #" + std::to_string(nth) + " " + type;
}

// The line without what a comparison skips.
Value Shown(Value line) {
    line.erase("volatile");
    line.erase("id");
    return line;
}

}  // namespace

void TrafficRecording::Add(const AppShell::PageMessageRecord& message) {
    if (!message.accepted) {
        return;  // refused messages are the host's printout, not the session's traffic
    }
    m_methods.emplace_back(message.id, message.method);
    Value line = Value::object();
    line["type"] = "message";
    line["id"] = message.id;
    line["method"] = message.method;
    line["params"] = ParsedOrText(message.params);
    m_lines.push_back(WithMarks(std::move(line)));
}

void TrafficRecording::Add(const AppShell::PageReplyRecord& reply) {
    const auto method =
        std::find_if(m_methods.begin(), m_methods.end(), [&](const auto& entry) { return entry.first == reply.id; });
    Value line = Value::object();
    line["type"] = "reply";
    line["id"] = reply.id;
    line["method"] = method == m_methods.end() ? std::string() : method->second;
    line["callback"] = reply.callback;
    line["reply"] = ParsedOrText(reply.json);
    m_lines.push_back(WithMarks(std::move(line)));
}

std::string TrafficRecording::Text() const {
    std::string text;
    for (const auto& line : m_lines) {
        text += Engine::Json::Dump(line) + "\n";
    }
    return text;
}

std::vector<Value> TrafficRecording::Parse(const std::string& text) {
    std::vector<Value> lines;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        try {
            lines.push_back(Engine::Json::ParseObject(line));
        } catch (const std::exception& error) {
            throw std::runtime_error("line " + std::to_string(number) + " is not a JSON object: " + error.what());
        }
    }
    return lines;
}

std::vector<std::string> TrafficRecording::Differences(const std::vector<Value>& expected,
                                                       const std::vector<Value>& actual) {
    std::map<std::string, std::pair<std::vector<const Value*>, std::vector<const Value*>>> byMethod;
    std::vector<std::string> order;
    for (const auto& line : expected) {
        auto& lines = byMethod[KeyOf(line)];
        if (lines.first.empty() && lines.second.empty()) {
            order.push_back(KeyOf(line));
        }
        lines.first.push_back(&line);
    }
    for (const auto& line : actual) {
        auto& lines = byMethod[KeyOf(line)];
        if (lines.first.empty() && lines.second.empty()) {
            order.push_back(KeyOf(line));
        }
        lines.second.push_back(&line);
    }
    std::vector<std::string> differences;
    for (const auto& key : order) {
        const auto& [wanted, got] = byMethod[key];
        for (std::size_t i = 0; i < std::max(wanted.size(), got.size()); ++i) {
            if (i >= got.size()) {
                differences.push_back(Describe(wanted, i) + ": missing, the recording has " +
                                      Engine::Json::Dump(Shown(*wanted[i])));
                continue;
            }
            if (i >= wanted.size()) {
                differences.push_back(Describe(got, i) +
                                      ": not in the recording: " + Engine::Json::Dump(Shown(*got[i])));
                continue;
            }
            std::set<std::string> skip{"/id", "/volatile"};
            for (const auto* line : {wanted[i], got[i]}) {
                for (const auto& pointer : line->value("volatile", Value::array())) {
                    if (pointer.is_string()) {
                        skip.insert(pointer.get<std::string>());
                    }
                }
            }
            std::vector<std::string> found;
            Compare(*wanted[i], *got[i], "", skip, found);
            for (const auto& difference : found) {
                differences.push_back(Describe(got, i) + ": " + difference);
            }
        }
    }
    return differences;
}

}  // namespace Desktop
