#pragma once

#include "testing/engine/TestDriver.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QavoTest {

// An HTTP server on 127.0.0.1 (a free port) for web request tests, serving on its own threads:
//   GET /ok       200 "hello" (text/plain)
//   GET /missing  404 "no such page"
//   GET /gate     waits while the gate is closed (it starts closed), then 200 "opened"
//   anything else 200 "echoed", unless SetReply gave the path another answer.
// Every request is recorded as it arrived.
class LoopbackServer {
public:
    struct Recorded {
        std::string method;
        std::string path;    // without the query
        std::string target;  // as sent: path and query
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The header's value; absent when it was not sent (names compare case-insensitively).
        std::optional<std::string> Header(const std::string& name) const;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = "") const;
    std::string Origin() const { return Url(); }

    void SetReply(const std::string& path, Reply reply);
    // Answers `path` with a 302 to `location`.
    void SetRedirect(const std::string& path, const std::string& location);
    // Lets waiting and later /gate requests through, until CloseGate().
    void OpenGate();
    void CloseGate();
    int GateWaiters() const;

    std::vector<Recorded> Requests() const;
    // The last request recorded; fails the test if none arrived.
    Recorded LastRequest() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A port on 127.0.0.1 that is bound but not listening, so connecting to it is refused; it is
// held for the owner's lifetime so no other process can take it meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int Port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Steps frames until `done` holds, letting libcurl wait for network activity between frames.
// The wall-clock bound only stops a broken test from hanging.
bool StepUntilWallClock(Engine::TestDriver& driver, const std::function<bool()>& done,
                        std::chrono::milliseconds bound = std::chrono::seconds(15));

}  // namespace QavoTest
