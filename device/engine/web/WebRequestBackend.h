#pragma once

#include "engine/web/WebRequest.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace Engine {

struct FrameDemand;

// An HTTP stack under the web request facility: libcurl on the desktop, the platform's own on
// Android. The facility calls it on the main thread only, and it never waits there; what it
// does meanwhile, and on which threads, is its own.
class WebRequestBackend {
public:
    struct Finished {
        WebRequest* request;
        WebRequest::Outcome outcome;
    };

    virtual ~WebRequestBackend() = default;

    // Starts the exchange the request describes; throws when it cannot be started at all.
    virtual void Start(WebRequest& request) = 0;
    // Drops the request's exchange without an outcome; false if it was not in flight.
    virtual bool Cancel(WebRequest& request) = 0;
    // Moves exchanges on without waiting and hands over the finished ones, in completion
    // order; they are no longer in flight.
    virtual std::vector<Finished> Collect() = 0;
    virtual std::size_t InFlight() const = 0;
    virtual std::vector<WebRequest*> InFlightRequests() const = 0;
    // What the backend waits on between frames.
    virtual void AddDemand(FrameDemand& demand) const = 0;
    // Blocks until an exchange has something to do or `limit` has passed.
    virtual void WaitForActivity(std::chrono::milliseconds limit) = 0;
};

}  // namespace Engine
