#include "desktop/InspectorFeed.h"

#include "engine/Json.h"

#include <glib.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace Desktop {

namespace {

using Engine::Json::Value;

// The records carry no token already; a page may still put one into its own parameters, and
// those go nowhere but to this page's developer, blanked as the inspector itself does.
void BlankTokens(Value& value) {
    if (value.is_object()) {
        for (auto& [name, member] : value.items()) {
            gchar* lower = g_ascii_strdown(name.c_str(), static_cast<gssize>(name.size()));
            const bool secret = std::strstr(lower, "token") != nullptr;
            g_free(lower);
            if (secret) {
                member = "";
            } else {
                BlankTokens(member);
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) {
            BlankTokens(element);
        }
    }
}

Value ParsedOrNull(const std::string& text) {
    try {
        Value value = Engine::Json::Parse(text);
        BlankTokens(value);
        return value;
    } catch (const std::exception&) {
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

void InspectorFeed::Queue::Push(std::string event) {
    {
        std::lock_guard lock(mutex);
        if (events.size() >= MAX_QUEUED) {
            events.pop_front();
            ++dropped;
        }
        events.push_back(std::move(event));
    }
    changed.notify_one();
}

InspectorFeed::InspectorFeed(const std::string& platformUrl, std::function<void(const std::string&)> report)
    : m_report(std::move(report)) {
    const auto host = platformUrl.find("://");
    const auto path = platformUrl.find('/', host == std::string::npos ? 0 : host + 3);
    m_base = platformUrl.substr(0, path);
    m_path = (path == std::string::npos ? "" : platformUrl.substr(path));
    while (!m_path.empty() && m_path.back() == '/') {
        m_path.pop_back();
    }
    m_path += "/api/inspector/events";
    m_thread = std::thread([this] { Run(); });
}

InspectorFeed::~InspectorFeed() {
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->stop = true;
    }
    m_queue->changed.notify_one();
    m_thread.join();
}

void InspectorFeed::Watch(AppShell::PageTraffic& traffic) {
    // The subscriptions hold the queue, not the feed: the app may outlive the feed or not.
    traffic.Messages().Subscribe(
        [queue = m_queue](const AppShell::PageMessageRecord& record) { queue->Push(MessageEvent(record, Now())); });
    traffic.Replies().Subscribe(
        [queue = m_queue](const AppShell::PageReplyRecord& record) { queue->Push(ReplyEvent(record, Now())); });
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

std::string InspectorFeed::Now() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return text;
}

void InspectorFeed::Run() {
    httplib::Client client(m_base);
    client.set_connection_timeout(std::chrono::seconds(2));
    client.set_read_timeout(std::chrono::seconds(5));
    client.set_write_timeout(std::chrono::seconds(5));
    bool reported = false;
    for (;;) {
        std::string event;
        {
            std::unique_lock lock(m_queue->mutex);
            m_queue->changed.wait(lock, [&] { return m_queue->stop || !m_queue->events.empty(); });
            if (m_queue->stop) {
                return;
            }
            event = std::move(m_queue->events.front());
            m_queue->events.pop_front();
        }
        const auto answer = client.Post(m_path, event, "application/json");
        const bool ok = answer && answer->status == 200;
        if (!ok && !reported) {
            reported = true;
            m_report("the inspector feed cannot post to " + m_base + m_path + " (" +
                     (answer ? "HTTP " + std::to_string(answer->status) : httplib::to_string(answer.error())) +
                     "); its events are dropped");
        } else if (ok && reported) {
            reported = false;
        }
    }
}

}  // namespace Desktop
