#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace Engine {

class Runtime;
class WebRequest;
class WebRequestBackend;
struct FrameDemand;

// The runtime's web request facility. One per runtime (`Runtime::Service<WebRequestSystem>()`);
// it moves every request in flight on in a frame hook, without ever waiting, and completes
// finished requests there in completion order. Between frames it asks for a frame when its
// HTTP stack has something to do (the runtime's frame demand). The stack is libcurl unless
// the app chose another (SetBackendFactory): Android's goes through the platform's own.
// When the runtime ends, requests still in flight are aborted (a ConnectionError "Request
// aborted") without a completion.
class WebRequestSystem : public std::enable_shared_from_this<WebRequestSystem> {
public:
    explicit WebRequestSystem(Runtime& runtime);
    ~WebRequestSystem();
    WebRequestSystem(const WebRequestSystem&) = delete;
    WebRequestSystem& operator=(const WebRequestSystem&) = delete;

    // The facility of the current runtime.
    static WebRequestSystem& Current();

    using BackendFactory = std::function<std::unique_ptr<WebRequestBackend>()>;
    // The HTTP stack of every runtime's facility made from now on; empty restores libcurl.
    static void SetBackendFactory(BackendFactory factory);

    std::size_t InFlight() const;

    // Moves transfers on and completes the finished ones; the frame hook calls it.
    void Pump();

    // For a host's idle time and for tests, between frames: blocks until a transfer has
    // something to do or `limit` has passed. Returns at once when nothing is in flight.
    void WaitForActivity(std::chrono::milliseconds limit);

private:
    friend class WebRequest;

    void Start(WebRequest& request);
    // Between frames: what the HTTP stack waits on.
    void AddDemand(FrameDemand& demand) const;
    // Removes the request's transfer; false if it was not in flight.
    bool Cancel(WebRequest& request);

    Runtime& m_runtime;
    int m_hookId = 0;
    std::unique_ptr<WebRequestBackend> m_backend;
};

}  // namespace Engine
