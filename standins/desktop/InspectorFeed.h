#pragma once

#include "desktop/PlatformCallRecord.h"

#include "app/PageTraffic.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace Desktop {

// Sends the page traffic to the sandbox's live inspector (POST /api/inspector/events, one event
// a request, in order) through the engine's web requests, which complete on the main thread
// without blocking it. When the sandbox cannot be reached the events are dropped, the first
// failure is reported, and the host goes on.
class InspectorFeed {
public:
    static constexpr std::size_t MAX_QUEUED = 1000;

    // `platformUrl` is the sandbox's base URL; `report` gets the feed's own notes (on the main
    // thread).
    InspectorFeed(const std::string& platformUrl, std::function<void(const std::string& note)> report);
    ~InspectorFeed();
    InspectorFeed(const InspectorFeed&) = delete;
    InspectorFeed& operator=(const InspectorFeed&) = delete;

    void Watch(AppShell::PageTraffic& traffic);
    // A platform call or answer, in its turn after the events before it. Main thread.
    void Post(const PlatformCallRecord& record);

    // The events as the inspector takes them; `time` is ISO-8601 UTC with milliseconds.
    static std::string MessageEvent(const AppShell::PageMessageRecord& record, const std::string& time);
    static std::string ReplyEvent(const AppShell::PageReplyRecord& record, const std::string& time);
    // {"kind":"platform","id":<message> or null,"time","source":"sdk","call","phase","detail","data"}
    static std::string PlatformEvent(const PlatformCallRecord& record, const std::string& time);
    // At the record's own time, or now when it has none.
    static std::string PlatformEvent(const PlatformCallRecord& record);
    static std::string Now();

private:
    // What the subscriptions hold: the app may outlive the feed or not. Main thread only.
    struct Sender;

    std::shared_ptr<Sender> m_sender;
};

}  // namespace Desktop
