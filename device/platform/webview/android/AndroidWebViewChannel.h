#pragma once

#include "engine/Badge.h"
#include "engine/WeakSelf.h"
#include "platform/webview/IWebViewBackend.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

class AndroidWebViewBackend;
class AndroidWebViewNatives;

// Between the Java client and views (UI thread) and the backend (main thread). The Java client
// holds it through its handle until it is released, so it outlives the backend when it must.
class AndroidWebViewChannel {
public:
    using Report = std::function<void(AndroidWebViewBackend* backend)>;

    // Made on the main thread, whose frames run the reports.
    explicit AndroidWebViewChannel(Engine::WeakSelf<AndroidWebViewBackend>::Ref backend);
    AndroidWebViewChannel(const AndroidWebViewChannel&) = delete;
    AndroidWebViewChannel& operator=(const AndroidWebViewChannel&) = delete;

    bool OnMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    // Runs the report at once on the main thread, else at the start of its next frame. A report
    // still queued when the backend goes runs with null, so that nothing waits for ever.
    void Deliver(Report report);
    // The backend is going: what is queued, and whatever comes later, finds it gone.
    void Close();
    // Runs the reports queued for the main thread (main thread).
    void Drain();

    // The page asks to navigate: the component decides on the main thread. A question that
    // gets no answer in time, or outlives the backend, refuses the navigation.
    bool Decide(Engine::Badge<AndroidWebViewNatives> badge, NavigationRequest request);

private:
    std::thread::id m_mainThread;
    std::mutex m_mutex;
    std::vector<Report> m_queue;
    // Set when the backend shuts down: later reports find no backend at once, on their thread.
    bool m_closed = false;
    // Main thread only; expired once the backend has shut down.
    Engine::WeakSelf<AndroidWebViewBackend>::Ref m_backend;
};

}  // namespace Platform
