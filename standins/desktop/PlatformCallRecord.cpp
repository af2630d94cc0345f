/*
 * Turns one reported SDK call or answer into a record with its tokens redacted, and prints that
 * record as one line of text. Read checks the phase, parses the data, opens a JSON body held in an
 * answer and redacts last; Detail relies on that and prints the data as it finds it.
 */
#include "desktop/PlatformCallRecord.h"

#include "app/PageLogText.h"
#include "engine/Exception.h"
#include "sandbox/TrafficLines.h"

#include <utility>

namespace Desktop {

namespace {

using Engine::Json::Value;

// Values are dumped as JSON, so strings keep their quotes: {"a":1,"b":"x"} gives (a=1, b="x"), and
// an empty object gives ().
std::string Arguments(const Value& object) {
    std::string text;
    for (const auto& [name, member] : object.items()) {
        text += (text.empty() ? "" : ", ") + name + "=" + Engine::Json::Dump(member);
    }
    return "(" + text + ")";
}

// An HTTP answer's body is JSON text: read as JSON, its tokens are redacted and its members
// (payment ids, addresses) can be told apart where a recording compares them.
void OpenResultBody(Value& data) {
    const auto result = data.find("result");
    if (result == data.end() || !result->is_object()) {
        return;
    }
    const auto body = result->find("data");
    if (body == result->end() || !body->is_string()) {
        return;
    }
    try {
        Value parsed = Engine::Json::Parse(body->get<std::string>());
        // A bare scalar such as "42" is valid JSON too, but stays the text it was.
        if (parsed.is_object() || parsed.is_array()) {
            *body = std::move(parsed);
        }
    } catch (const std::exception&) {
        // Not JSON: the text stays as it came.
    }
}

}  // namespace

PlatformCallRecord PlatformCallRecord::Read(std::uint64_t id, std::string call, const std::string& phase,
                                            const std::string& data, std::string time) {
    PlatformCallRecord record;
    record.id = id;
    record.call = std::move(call);
    record.time = std::move(time);
    if (phase == "call") {
        record.phase = Phase::Call;
    } else if (phase == "answer") {
        record.phase = Phase::Answer;
    } else {
        throw Engine::ArgumentException("A platform record's phase is \"call\" or \"answer\", not \"" + phase + "\".");
    }
    try {
        record.data = Engine::Json::ParseObject(data);
    } catch (const std::exception& error) {
        throw Engine::ArgumentException("The data of a platform record is not a JSON object: " +
                                        std::string(error.what()));
    }
    // Has to come before the redaction, which finds tokens by member and could not see into a body
    // that is still text.
    if (record.phase == Phase::Answer) {
        OpenResultBody(record.data);
    }
    record.data = Sandbox::TrafficLines::RedactTokens(std::move(record.data));
    return record;
}

const char* PlatformCallRecord::PhaseName(Phase phase) {
    return phase == Phase::Call ? "call" : "answer";
}

std::string PlatformCallRecord::Detail() const {
    if (phase == Phase::Call) {
        return AppShell::PageLogText::Excerpt(call + Arguments(data));
    }
    // A copy, since the callback is taken out of it below while the record keeps its own.
    Value rest = data;
    std::string callback = "an answer";
    if (const auto named = rest.find("callback"); named != rest.end() && named->is_string()) {
        callback = named->get<std::string>();
        rest.erase("callback");
    }
    // An HTTP result reads as its members.
    if (rest.size() == 1 && rest.contains("result") && rest["result"].is_object()) {
        // For example, {"callback":"onSuccess","result":{"status":200}} ends as "answered
        // onSuccess(status=200)". With another member beside the result, the object is printed
        // whole.
        rest = Value(rest["result"]);
    }
    return AppShell::PageLogText::Excerpt(call + " answered " + callback + Arguments(rest));
}

}  // namespace Desktop
