#pragma once

#include "engine/web/WebRequestBackend.h"

#include <memory>
#include <unordered_map>

namespace Platform::Http {

// Web requests through the platform's own HTTP stack, java.net.HttpURLConnection over JNI:
// on Android that brings the system's certificates, the app's network security config, its
// proxies and HTTP/2, with nothing to pack per ABI.
//
// The connection's calls block, so each exchange runs on a thread of its own, attached to
// the VM; the main thread only starts, collects and cancels. A finished exchange wakes the
// host (MainLoopWaker) and a pipe the frame demand watches. The whole-exchange timeout is
// kept on the main thread; the connection's own connect and read timeouts only make an
// abandoned thread end. A cancelled exchange is disconnected from a short-lived thread of
// its own, so the main thread never waits on the connection.
//
// A body with GET or HEAD is refused at Start: the platform's stack would send a POST instead.
// A method the platform does not know (the JDK's has no PATCH, Android's has) fails as a
// connection error with the platform's description.
class HttpUrlConnectionBackend final : public Engine::WebRequestBackend {
public:
    HttpUrlConnectionBackend();
    ~HttpUrlConnectionBackend() override;
    HttpUrlConnectionBackend(const HttpUrlConnectionBackend&) = delete;
    HttpUrlConnectionBackend& operator=(const HttpUrlConnectionBackend&) = delete;

    void Start(Engine::WebRequest& request) override;
    bool Cancel(Engine::WebRequest& request) override;
    std::vector<Finished> Collect() override;
    std::size_t InFlight() const override;
    std::vector<Engine::WebRequest*> InFlightRequests() const override;
    void AddDemand(Engine::FrameDemand& demand) const override;
    void WaitForActivity(std::chrono::milliseconds limit) override;

    struct Exchange;
    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::unordered_map<Engine::WebRequest*, std::shared_ptr<Exchange>> m_inFlight;
};

}  // namespace Platform::Http
