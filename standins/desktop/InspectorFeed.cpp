/*
 * Turns page messages, page replies and platform calls into JSON events and posts them, one
 * request at a time, to the inspector's address. Watch's callbacks and Post both end in
 * Sender::Push, which queues the text and starts a request if none is running; each completion
 * then starts the next from the front of the queue. The feed owns the sender, while callbacks and
 * completions hold it weakly, so records that arrive after the feed is gone are ignored.
 */
#include "desktop/InspectorFeed.h"

#include "engine/Exception.h"
#include "engine/Json.h"
#include "engine/web/WebRequest.h"
#include "sandbox/Inspector.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>

namespace Desktop {

namespace {

using Engine::Json::Value;

Value ParsedOrNull(const std::string& text) {
    try {
        // The records carry no token already; a page may still put one into its own parameters,
        // and those go nowhere but to this page's developer, blanked as the inspector does.
        return Sandbox::Inspector::BlankTokens(Engine::Json::Parse(text));
    } catch (const std::exception&) {
        // Text that does not parse still leaves an event, with null in its place.
        return nullptr;
    }
}

// The members every event opens with.
Value Event(const char* kind, std::uint64_t id, const std::string& time) {
    Value event = Value::object();
    event["kind"] = kind;
    event["id"] = id;
    event["time"] = time;
    return event;
}

}  // namespace

// The queue and its requests. busy is true from the start of a post until Finished, and the
// methods take self so that a completion can hold the sender weakly.
struct InspectorFeed::Sender {
    std::string url;
    std::function<void(const std::string&)> report;
    std::deque<std::string> events;
    // One post at a time keeps the inspector's rows in the order the page sent them.
    std::unique_ptr<Engine::WebRequest> inFlight;
    // The last finished request: released only when the next one starts, never inside its own
    // completion.
    std::unique_ptr<Engine::WebRequest> finished;
    bool busy = false;
    bool reported = false;

    void Push(const std::shared_ptr<Sender>& self, std::string event) {
        // At the limit the oldest waiting event gives way: with 1000 queued, the next one pushes
        // out the first. The request in flight is not counted, as its event has already left the
        // queue.
        if (events.size() >= MAX_QUEUED) {
            events.pop_front();
        }
        events.push_back(std::move(event));
        if (!busy) {
            SendNext(self);
        }
    }

    void SendNext(const std::shared_ptr<Sender>& self) {
        // With nothing queued busy stays false, so the next Push sends at once.
        if (events.empty()) {
            return;
        }
        auto request = std::make_unique<Engine::WebRequest>(url, "POST");
        request->SetRequestHeader("Content-Type", "application/json");
        request->SetTimeout(5);
        request->SetUploadData(std::move(events.front()));
        events.pop_front();
        // Reached from Finished, inFlight is the request whose completion is still running, so it
        // is moved aside before being replaced. With posts A, B and C, starting C frees A and
        // keeps B.
        finished = std::move(inFlight);
        inFlight = std::move(request);
        busy = true;
        // A feed destroyed meanwhile takes its request with it, and no completion runs.
        inFlight->Send([weak = std::weak_ptr<Sender>(self)](Engine::WebRequest& done) {
            if (auto sender = weak.lock()) {
                sender->Finished(sender, done);
            }
        });
    }

    void Finished(const std::shared_ptr<Sender>& self, Engine::WebRequest& done) {
        // Only 200 counts, so a 204 is a failure too. A failed event is not retried, since it left
        // the queue when it was sent.
        const bool ok = done.Result() == Engine::WebRequestResult::Success && done.ResponseCode() == 200;
        // One note per outage: reported stays set through further failures, and a success clears
        // it.
        if (!ok && !reported) {
            reported = true;
            const std::string why = done.ResponseCode() != 0 ? "HTTP " + std::to_string(done.ResponseCode()) : done.Error();
            report("the inspector feed cannot post to " + url + " (" + why + "); its events are dropped");
        } else if (ok) {
            reported = false;
        }
        // Cleared only after report, so an event pushed from inside it waits its turn for the
        // SendNext below.
        busy = false;
        SendNext(self);
    }
};

InspectorFeed::InspectorFeed(const std::string& platformUrl, std::function<void(const std::string&)> report)
    : m_sender(std::make_shared<Sender>()) {
    std::string url = platformUrl;
    // Trailing slashes go, so that a base with none, one or several gives the same address.
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    m_sender->url = url + "/api/inspector/events";
    m_sender->report = std::move(report);
}

InspectorFeed::~InspectorFeed() = default;

void InspectorFeed::Watch(AppShell::PageTraffic& traffic) {
    traffic.Messages().Subscribe([weak = std::weak_ptr<Sender>(m_sender)](const AppShell::PageMessageRecord& record) {
        if (auto sender = weak.lock()) {
            sender->Push(sender, MessageEvent(record, Now()));
        }
    });
    traffic.Replies().Subscribe([weak = std::weak_ptr<Sender>(m_sender)](const AppShell::PageReplyRecord& record) {
        if (auto sender = weak.lock()) {
            sender->Push(sender, ReplyEvent(record, Now()));
        }
    });
}

std::string InspectorFeed::MessageEvent(const AppShell::PageMessageRecord& record, const std::string& time) {
    Value event = Event("message", record.id, time);
    event["method"] = record.method;
    event["params"] = ParsedOrNull(record.params);
    event["accepted"] = record.accepted;
    if (!record.accepted) {
        event["reason"] = record.reason;
    }
    return Engine::Json::Dump(event);
}

std::string InspectorFeed::ReplyEvent(const AppShell::PageReplyRecord& record, const std::string& time) {
    Value event = Event("reply", record.id, time);
    event["callback"] = record.callback;
    event["reply"] = ParsedOrNull(record.json);
    event["elapsedMs"] = record.elapsedMs;
    return Engine::Json::Dump(event);
}

void InspectorFeed::Post(const PlatformCallRecord& record) {
    m_sender->Push(m_sender, PlatformEvent(record));
}

std::string InspectorFeed::PlatformEvent(const PlatformCallRecord& record) {
    return PlatformEvent(record, record.time.empty() ? Now() : record.time);
}

std::string InspectorFeed::PlatformEvent(const PlatformCallRecord& record, const std::string& time) {
    Value event = Value::object();
    event["kind"] = "platform";
    // A call outside any page message belongs to none.
    event["id"] = record.id == 0 ? Value(nullptr) : Value(record.id);
    event["time"] = time;
    event["source"] = "sdk";
    event["call"] = record.call;
    event["phase"] = PlatformCallRecord::PhaseName(record.phase);
    event["detail"] = record.Detail();
    event["data"] = record.data;
    return Engine::Json::Dump(event);
}

std::string InspectorFeed::Now() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return Sandbox::Inspector::IsoTime(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace Desktop
