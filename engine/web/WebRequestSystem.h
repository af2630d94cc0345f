#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace Engine {

class Runtime;
class WebRequest;
struct FrameDemand;

// The runtime's web request facility, over libcurl's multi interface. One per runtime
// (`Runtime::Service<WebRequestSystem>()`); it moves every request in flight on in a frame
// hook, without ever waiting, and completes finished requests there in completion order.
// Between frames it asks for a frame when one of its sockets is ready or libcurl's timer is
// due (the runtime's frame demand).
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

    std::size_t InFlight() const;

    // Moves transfers on and completes the finished ones; the frame hook calls it.
    void Pump();

    // For a host's idle time and for tests, between frames: blocks until a transfer has
    // something to do or `limit` has passed. Returns at once when nothing is in flight.
    void WaitForActivity(std::chrono::milliseconds limit);

private:
    friend class WebRequest;

    void Start(WebRequest& request);
    // Between frames: libcurl's timer and the sockets it waits on.
    void AddDemand(FrameDemand& demand) const;
    // Removes the request's transfer; false if it was not in flight.
    bool Cancel(WebRequest& request);

    struct Impl;
    Runtime& m_runtime;
    int m_hookId = 0;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Engine
