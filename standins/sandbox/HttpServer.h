#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sandbox/HttpMessage.h"

namespace Sandbox {

// The sandbox's HTTP/1.1 transport on a loopback address. One thread waits on every socket
// and reads requests within the limits and deadlines, so a slow or idle client holds no
// worker; only complete requests reach the workers that run the handlers (a lone quick one is
// handled on that thread itself).
class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // What to do with a complete request; decided on the transport's thread, so it must be quick.
    struct Routing {
        Handler handler;
        int delayMs = 0;    // run the handler this much later, holding no worker meanwhile
        bool drop = false;  // close the connection without running it
        // A handler that only reads and changes memory, never waits: when its request is all the
        // transport's thread woke for, it runs there, sparing a lone client two thread hand-offs
        // (to a worker and back); under load the workers still share such requests.
        bool quick = false;
    };

    struct Settings {
        std::string host = "127.0.0.1";
        int port = 0;  // 0: a free port
        int workers = 4;
        HttpLimits limits;
        std::function<Routing(HttpRequest&)> route;
        // The answer for a request the transport refuses (400, 408, 413, ...) or a handler that threw.
        std::function<HttpResponse(int status, const std::string& message)> errorAnswer;
        // One line per answered request: "METHOD /path STATUS".
        std::function<void(const std::string&)> logger;
    };

    struct Counters {
        std::uint64_t accepted = 0;
        std::uint64_t evicted = 0;   // closed to make room for a new connection
        std::uint64_t refused = 0;   // closed at once: no room
        std::uint64_t timedOut = 0;  // a deadline passed
        std::uint64_t rejected = 0;  // requests refused by the limits
    };

    // Binds and starts; throws std::runtime_error when the address cannot be bound.
    explicit HttpServer(Settings settings);
    ~HttpServer();

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int Port() const;
    // Sends `frame` (one event's "data" text) to every open event stream that has not had `seq`.
    void Broadcast(std::uint64_t seq, std::string frame);
    // Runs `task` on the transport's thread `delayMs` later, so it must be quick; a task still
    // waiting at Stop() never runs.
    void RunAfter(int delayMs, std::function<void()> task);
    Counters Stats() const;
    // Closes every connection and joins; delayed requests are never run. Idempotent.
    void Stop();

private:
    class Loop;
    std::unique_ptr<Loop> m_loop;
};

}  // namespace Sandbox
