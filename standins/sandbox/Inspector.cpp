/*
 * Keeps a bounded, numbered log of events and hands each new one to a publish callback as JSON
 * text. Events from outside enter through Add, which checks them by kind and copies known fields
 * into a fresh object with token values blanked; the sandbox's own notes enter through
 * AddPlatform. Both end in Keep, which numbers, stores and publishes under one mutex. Since and
 * Events read the log under that mutex, and Reset empties it without restarting the numbers.
 */
#include "sandbox/Inspector.h"

#include <chrono>
#include <ctime>

#include "engine/TextEncoding.h"

namespace Sandbox {

namespace {

// These limits count bytes, not characters, so a name in a non-Latin script reaches them sooner.
constexpr std::size_t MAX_NAME = 256;
constexpr std::size_t MAX_TIME = 40;
constexpr std::size_t MAX_DETAIL = 4096;

// The type test must come first, since reading a non-string as a string throws.
bool IsName(const Json& value, std::size_t limit) {
    return value.is_string() && !value.get<std::string>().empty() && value.get<std::string>().size() <= limit &&
           !JsonBody::HasControlCharacter(value.get<std::string>());
}

// Free text (a reason, a detail): newlines and tabs are fine, other controls are not.
bool IsText(const Json& value) {
    if (!value.is_string() || value.get<std::string>().size() > MAX_DETAIL) {
        return false;
    }
    for (const char c : value.get<std::string>()) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass for controls below 0x20; the cast keeps them in 0x80 to 0xff.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

// Accepts whole numbers from 0 up, stored signed or unsigned; 7 passes, while -1, 7.0 and "7" do
// not.
bool IsId(const Json& value) {
    return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

// Matches anywhere in the name and in any ASCII case, so "accessToken" and "TOKENS" both count.
bool ContainsToken(const std::string& name) {
    return Engine::TextEncoding::AsciiLower(name).find("token") != std::string::npos;
}

// A missing member reads as null, so callers treat an absent field and an explicit null alike.
Json Member(const Json& event, const char* name) {
    const auto it = event.find(name);
    return it == event.end() ? Json() : *it;
}

}  // namespace

Inspector::Inspector(std::function<void(std::uint64_t, const std::string&)> publish) : m_publish(std::move(publish)) {}

// Formats UTC with milliseconds: 1500 gives 1 second and 500 left over, so
// "1970-01-01T00:00:01.500Z".
std::string Inspector::IsoTime(std::int64_t msSinceEpoch) {
    const std::time_t seconds = static_cast<std::time_t>(msSinceEpoch / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(msSinceEpoch % 1000));
    return text;
}

Json Inspector::BlankTokens(Json value) {
    if (value.is_object()) {
        for (auto& [name, member] : value.items()) {
            // A matching name loses its whole value, even an object or array, so nothing nested
            // under it survives: {"pageToken":{"a":1}} becomes {"pageToken":""}. Other members are
            // searched at every depth.
            member = ContainsToken(name) ? Json("") : BlankTokens(std::move(member));
        }
    } else if (value.is_array()) {
        for (auto& element : value) {
            element = BlankTokens(std::move(element));
        }
    }
    return value;
}

// Returns the new event's sequence number, or the first failed check's message; nothing is stored
// or published on failure.
Result<std::uint64_t> Inspector::Add(const Json& event) {
    using Reading = Result<std::uint64_t>;
    if (!event.is_object()) {
        return Reading::Fail("Malformed request");
    }
    const auto kind = Member(event, "kind");
    const auto id = Member(event, "id");
    const auto time = Member(event, "time");
    if (!kind.is_string() || (kind != "message" && kind != "reply" && kind != "platform")) {
        return Reading::Fail("Unknown kind");
    }
    // Only a platform event may lack an id, as it need not belong to a request.
    if (!(IsId(id) || (kind == "platform" && id.is_null()))) {
        return Reading::Fail("Invalid id");
    }
    if (!IsName(time, MAX_TIME)) {
        return Reading::Fail("Invalid time");
    }
    // Built from scratch rather than copied from the input, so fields not named here never reach
    // the log or the pages.
    Json kept = {{"kind", kind}, {"id", id}, {"time", time}};
    if (kind == "message") {
        const auto method = Member(event, "method");
        const auto accepted = Member(event, "accepted");
        const auto reason = Member(event, "reason");
        if (!accepted.is_boolean()) {
            return Reading::Fail("Invalid accepted");
        }
        // A refused message is shown as the page sent it: it may name no method, or a strange one.
        const bool methodOk = accepted.get<bool>() ? IsName(method, MAX_NAME)
                                                   : method.is_string() && method.get<std::string>().size() <= MAX_NAME;
        if (!methodOk) {
            return Reading::Fail("Invalid method");
        }
        kept["method"] = method;
        // Params may have any shape and are not checked; when absent they are kept as null.
        kept["params"] = BlankTokens(Member(event, "params"));
        kept["accepted"] = accepted;
        if (!accepted.get<bool>()) {
            if (!IsText(reason)) {
                return Reading::Fail("Invalid reason");
            }
            kept["reason"] = reason;
        }
    } else if (kind == "reply") {
        const auto callback = Member(event, "callback");
        const auto elapsed = Member(event, "elapsedMs");
        if (!IsName(callback, MAX_NAME)) {
            return Reading::Fail("Invalid callback");
        }
        if (!elapsed.is_number() || elapsed.get<double>() < 0) {
            return Reading::Fail("Invalid elapsedMs");
        }
        kept["callback"] = callback;
        kept["reply"] = BlankTokens(Member(event, "reply"));
        kept["elapsedMs"] = elapsed;
    } else {
        const auto source = Member(event, "source");
        const auto call = Member(event, "call");
        const auto phase = Member(event, "phase");
        const auto detail = Member(event, "detail");
        const auto data = Member(event, "data");
        if (!source.is_null() && source != "sdk" && source != "sandbox") {
            return Reading::Fail("Invalid source");
        }
        // False for a null source too, so an event without one is handled and stored as "sandbox".
        const bool sdk = source == "sdk";
        if (!IsName(call, MAX_NAME)) {
            return Reading::Fail("Invalid call");
        }
        // Only the SDK's calls come in two halves, the call and its answer.
        if (sdk ? phase != "call" && phase != "answer" : !phase.is_null()) {
            return Reading::Fail("Invalid phase");
        }
        if (!detail.is_null() && !IsText(detail)) {
            return Reading::Fail("Invalid detail");
        }
        if (!data.is_null() && !data.is_object()) {
            return Reading::Fail("Invalid data");
        }
        kept["source"] = sdk ? "sdk" : "sandbox";
        kept["call"] = call;
        if (sdk) {
            kept["phase"] = phase;
        }
        // Detail is present even when not sent, whereas data is left out unless it is an object.
        kept["detail"] = detail.is_null() ? Json("") : detail;
        if (data.is_object()) {
            kept["data"] = BlankTokens(data);
        }
    }
    return Reading::Ok(Keep(std::move(kept)));
}

// Goes straight to Keep without Add's checks or blanking, so call and detail are stored as given.
// Without a request id the event's id is null.
void Inspector::AddPlatform(std::string_view call, std::string detail, std::optional<std::uint64_t> requestId) {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    Keep(Json{{"kind", "platform"},
              {"id", requestId ? Json(*requestId) : Json()},
              {"time", IsoTime(now)},
              {"source", "sandbox"},
              {"call", std::string(call)},
              {"detail", std::move(detail)}});
}

// Accepts decimal digits only: a sign, a space or an empty header gives no id. Twenty digits is
// the length of the largest 64-bit value.
std::optional<std::uint64_t> Inspector::RequestId(std::string_view header) {
    constexpr std::size_t MAX_DIGITS = 20;
    if (header.empty() || header.size() > MAX_DIGITS || header.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    std::uint64_t id = 0;
    for (const char digit : header) {
        const auto value = static_cast<std::uint64_t>(digit - '0');
        // Tests before multiplying, as unsigned overflow would wrap silently. For
        // 18446744073709551615 the last step compares 1844674407370955161 with an equal bound and
        // passes; a final 6 lowers the bound by one and is refused.
        if (id > (UINT64_MAX - value) / 10) {
            return std::nullopt;
        }
        id = id * 10 + value;
    }
    return id;
}

// Publishing happens while the lock is held, so frames go out in sequence order. The callback must
// therefore not call back into this object's locking methods, which would deadlock.
std::uint64_t Inspector::Keep(Json event) {
    std::lock_guard lock(m_mutex);
    const auto seq = m_nextSeq++;
    // Dropping the oldest before adding keeps the log at KEPT events or fewer.
    if (m_events.size() >= KEPT) {
        m_events.pop_front();
        ++m_dropped;
    }
    // The text must be written before the event is moved into the log.
    const auto text = JsonBody::Write(event);
    m_events.emplace_back(seq, std::move(event));
    if (m_publish) {
        m_publish(seq, text);
    }
    return seq;
}

// The comparison is strict: a reader passes the last number it has seen and gets only later
// events, oldest first. Events already dropped from the log cannot be returned.
std::vector<std::pair<std::uint64_t, std::string>> Inspector::Since(std::uint64_t seq) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<std::uint64_t, std::string>> frames;
    for (const auto& [eventSeq, event] : m_events) {
        if (eventSeq > seq) {
            frames.emplace_back(eventSeq, JsonBody::Write(event));
        }
    }
    return frames;
}

Json Inspector::Events() const {
    std::lock_guard lock(m_mutex);
    Json events = Json::array();
    for (const auto& [seq, event] : m_events) {
        auto copy = event;
        // The number is added to a copy, leaving the stored event equal to the text that was
        // published.
        copy["seq"] = seq;
        events.push_back(std::move(copy));
    }
    return Json{{"events", std::move(events)}, {"dropped", m_dropped}};
}

// Numbering continues, so a reader's last seen number stays valid: if 5 was the last event, the
// published reset takes 6 and the next event 7.
void Inspector::Reset() {
    std::lock_guard lock(m_mutex);
    m_events.clear();
    m_dropped = 0;
    // Open pages forget their rows too. The mark is not kept: a page that opens later has
    // nothing from before it.
    if (m_publish) {
        m_publish(m_nextSeq++, JsonBody::Write(Json{{"kind", "reset"}}));
    }
}

}  // namespace Sandbox
