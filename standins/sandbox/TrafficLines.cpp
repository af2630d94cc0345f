#include "sandbox/TrafficLines.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "engine/TextEncoding.h"

namespace Sandbox {

namespace {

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

void MarkVolatile(const Json& value, const std::string& at, Json& marks) {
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

Json WithMarks(Json line) {
    Json marks = Json::array();
    MarkVolatile(line, "", marks);
    line["volatile"] = std::move(marks);
    return line;
}

Json Member(const Json& event, const char* name) {
    const auto it = event.find(name);
    return it == event.end() ? Json() : *it;
}

void Compare(const Json& expected, const Json& actual, const std::string& at, const std::set<std::string>& skip,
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
                found.push_back(at + "/" + Escape(name) + " is " + Engine::Json::Dump(member) + ", not in the recording");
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
        found.push_back(where + " is " + Engine::Json::Dump(actual) + ", the recording has " + Engine::Json::Dump(expected));
    }
}

std::string MethodKey(const Json& line) {
    const auto method = Member(line, "method");
    return method.is_string() ? method.get<std::string>() : std::string("(no method)");
}

std::string TypeOf(const Json& line) {
    const auto type = Member(line, "type");
    return type.is_string() ? type.get<std::string>() : std::string("line");
}

// Platform lines are ordered per SDK method: calls of different methods reach the host on
// different threads, so only their own order is the session's.
std::string SequenceOf(const Json& line) {
    const auto type = TypeOf(line);
    const auto call = Member(line, "call");
    return type == "platform" && call.is_string() ? type + " " + call.get<std::string>() : type;
}

// The line without what a comparison skips.
Json Shown(Json line) {
    line.erase("volatile");
    line.erase("id");
    return line;
}

}  // namespace

Json TrafficLines::RedactTokens(Json value) {
    if (value.is_object()) {
        for (auto& [name, member] : value.items()) {
            const bool secret = Engine::TextEncoding::AsciiLower(name).find("token") != std::string::npos;
            member = secret && member.is_string() ? Json("<redacted>") : RedactTokens(std::move(member));
        }
    } else if (value.is_array()) {
        for (auto& element : value) {
            element = RedactTokens(std::move(element));
        }
    }
    return value;
}

std::string TrafficLines::MethodOf(const Json& id) const {
    if (!id.is_number_unsigned() && !(id.is_number_integer() && id.get<std::int64_t>() >= 0)) {
        return {};
    }
    const auto wanted = id.get<std::uint64_t>();
    // The latest message of that id: a host restarted on the same inspector counts from 1 again.
    const auto found = std::find_if(m_methods.rbegin(), m_methods.rend(),
                                    [&](const auto& entry) { return entry.first == wanted; });
    return found == m_methods.rend() ? std::string() : found->second;
}

bool TrafficLines::Add(const Json& event) {
    if (!event.is_object()) {
        return false;
    }
    const auto kind = Member(event, "kind");
    const auto id = Member(event, "id");
    Json line = Json::object();
    if (kind == "message") {
        if (Member(event, "accepted") != true) {
            return false;  // refused messages are the host's printout, not the session's traffic
        }
        const auto method = Member(event, "method");
        const auto name = method.is_string() ? method.get<std::string>() : std::string();
        if (id.is_number_integer()) {
            m_methods.emplace_back(id.get<std::uint64_t>(), name);
        }
        line["type"] = "message";
        line["id"] = id;
        line["method"] = name;
        line["params"] = RedactTokens(Member(event, "params"));
    } else if (kind == "reply") {
        line["type"] = "reply";
        line["id"] = id;
        line["method"] = MethodOf(id);
        line["callback"] = Member(event, "callback");
        line["reply"] = RedactTokens(Member(event, "reply"));
    } else if (kind == "platform" && Member(event, "source") == "sdk") {
        line["type"] = "platform";
        line["id"] = id;
        if (const auto method = MethodOf(id); !method.empty()) {
            line["method"] = method;
        }
        line["call"] = Member(event, "call");
        line["phase"] = Member(event, "phase");
        const auto data = Member(event, "data");
        line["data"] = data.is_object() ? RedactTokens(data) : Json::object();
    } else {
        return false;
    }
    m_lines.push_back(WithMarks(std::move(line)));
    return true;
}

std::string TrafficLines::Text() const {
    std::string text;
    for (const auto& line : m_lines) {
        text += Engine::Json::Dump(line) + "\n";
    }
    return text;
}

std::vector<Json> TrafficLines::Parse(const std::string& text) {
    std::vector<Json> lines;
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

std::vector<std::string> TrafficLines::Differences(const std::vector<Json>& expected, const std::vector<Json>& actual) {
    // "qavoPay #2 reply", "qavoPay #1 platform pay": the method, and which of its lines of that
    // type (and SDK method), counted from 1.
    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::pair<std::vector<const Json*>, std::vector<const Json*>>> byKey;
    std::vector<Key> order;
    const auto sort = [&](const Json& line, bool wanted) {
        const Key key{MethodKey(line), SequenceOf(line)};
        auto& lines = byKey[key];
        if (lines.first.empty() && lines.second.empty()) {
            order.push_back(key);
        }
        (wanted ? lines.first : lines.second).push_back(&line);
    };
    for (const auto& line : expected) {
        sort(line, true);
    }
    for (const auto& line : actual) {
        sort(line, false);
    }
    std::vector<std::string> differences;
    for (const auto& key : order) {
        const auto& [wanted, got] = byKey[key];
        for (std::size_t i = 0; i < std::max(wanted.size(), got.size()); ++i) {
            const std::string name = key.first + " #" + std::to_string(i + 1) + " " + key.second;
            if (i >= got.size()) {
                differences.push_back(name + ": missing, the recording has " + Engine::Json::Dump(Shown(*wanted[i])));
                continue;
            }
            if (i >= wanted.size()) {
                differences.push_back(name + ": not in the recording: " + Engine::Json::Dump(Shown(*got[i])));
                continue;
            }
            std::set<std::string> skip{"/id", "/volatile"};
            for (const auto* line : {wanted[i], got[i]}) {
                for (const auto& pointer : Member(*line, "volatile")) {
                    if (pointer.is_string()) {
                        skip.insert(pointer.get<std::string>());
                    }
                }
            }
            std::vector<std::string> found;
            Compare(*wanted[i], *got[i], "", skip, found);
            for (const auto& difference : found) {
                differences.push_back(name + ": " + difference);
            }
        }
    }
    return differences;
}

}  // namespace Sandbox
