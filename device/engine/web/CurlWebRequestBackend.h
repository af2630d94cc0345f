#pragma once

#include "engine/web/WebRequestBackend.h"

#include <memory>

namespace Engine {

// Web requests over libcurl's multi interface, loaded at the first request (CurlLibrary).
// Transfers move on through libcurl's socket interface; between frames the host waits on its
// sockets and its timer.
class CurlWebRequestBackend final : public WebRequestBackend {
public:
    CurlWebRequestBackend();
    ~CurlWebRequestBackend() override;
    CurlWebRequestBackend(const CurlWebRequestBackend&) = delete;
    CurlWebRequestBackend& operator=(const CurlWebRequestBackend&) = delete;

    void Start(WebRequest& request) override;
    bool Cancel(WebRequest& request) override;
    std::vector<Finished> Collect() override;
    std::size_t InFlight() const override;
    std::vector<WebRequest*> InFlightRequests() const override;
    void AddDemand(FrameDemand& demand) const override;
    void WaitForActivity(std::chrono::milliseconds limit) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Engine
