#pragma once

#include "app/PageTraffic.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Desktop {

// Sends the page traffic to the sandbox's live inspector (POST /api/inspector/events, one event
// a request) from a thread of its own: the main thread only queues. When the sandbox cannot be
// reached the events are dropped, the first failure is reported, and the host goes on.
class InspectorFeed {
public:
    static constexpr std::size_t MAX_QUEUED = 1000;

    // `platformUrl` is the sandbox's base URL; `report` gets the feed's own notes (called on
    // the feed's thread).
    InspectorFeed(const std::string& platformUrl, std::function<void(const std::string& note)> report);
    ~InspectorFeed();
    InspectorFeed(const InspectorFeed&) = delete;
    InspectorFeed& operator=(const InspectorFeed&) = delete;

    void Watch(AppShell::PageTraffic& traffic);

    // The events as the inspector takes them; `time` is ISO-8601 UTC with milliseconds.
    static std::string MessageEvent(const AppShell::PageMessageRecord& record, const std::string& time);
    static std::string ReplyEvent(const AppShell::PageReplyRecord& record, const std::string& time);
    static std::string Now();

private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::string> events;
        std::size_t dropped = 0;
        bool stop = false;

        void Push(std::string event);
    };

    void Run();

    std::string m_base;  // scheme, host and port
    std::string m_path;  // the events route below the sandbox's base path
    std::function<void(const std::string&)> m_report;
    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
    std::thread m_thread;
};

}  // namespace Desktop
