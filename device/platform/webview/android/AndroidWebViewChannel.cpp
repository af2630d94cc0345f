#include "platform/webview/android/AndroidWebViewChannel.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/MainLoopWaker.h"
#include "platform/webview/android/AndroidWebViewBackend.h"

#include <chrono>
#include <future>
#include <memory>
#include <utility>

namespace Platform {

namespace {

// How long the UI thread waits for the main thread to decide a navigation before it refuses
// it; the main thread only waits for the UI thread through such questions, never the other way.
constexpr auto DECISION_TIMEOUT = std::chrono::seconds(10);

}  // namespace

AndroidWebViewChannel::AndroidWebViewChannel(Engine::WeakSelf<AndroidWebViewBackend>::Ref backend)
    : m_mainThread(std::this_thread::get_id()), m_backend(std::move(backend)) {}

void AndroidWebViewChannel::Deliver(Report report) {
    if (OnMainThread()) {
        // Outside a frame (a device's UI thread): what the report left to do gets one.
        Engine::RunGuarded([&] { report(m_backend.Get()); });
        Engine::MainLoopWaker::Wake();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (!m_closed) {
            m_queue.push_back(std::move(report));
            report = nullptr;
        }
    }
    if (report) {
        Engine::RunGuarded([&] { report(nullptr); });
        return;
    }
    Engine::MainLoopWaker::Wake();
}

void AndroidWebViewChannel::Close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_backend = {};
    Drain();
}

void AndroidWebViewChannel::Drain() {
    std::vector<Report> due;
    {
        std::lock_guard lock(m_mutex);
        due.swap(m_queue);
    }
    for (auto& report : due) {
        Engine::RunGuarded([&] { report(m_backend.Get()); });
    }
}

bool AndroidWebViewChannel::Decide(Engine::Badge<AndroidWebViewNatives> badge, NavigationRequest request) {
    if (OnMainThread()) {
        bool message = true;
        Engine::RunGuarded([&] {
            auto* backend = m_backend.Get();
            message = backend == nullptr || backend->OnNavigation(badge, request);
        });
        return message;
    }
    auto answer = std::make_shared<std::promise<bool>>();
    auto future = answer->get_future();
    Deliver([answer, request, badge](AndroidWebViewBackend* target) {
        bool message = true;
        try {
            message = target == nullptr || target->OnNavigation(badge, request);
        } catch (...) {
            answer->set_value(true);
            throw;
        }
        answer->set_value(message);
    });
    if (future.wait_for(DECISION_TIMEOUT) != std::future_status::ready) {
        Engine::Log::Warning("A navigation to " + request.url + " got no answer from the main thread; not loaded");
        return true;
    }
    return future.get();
}

}  // namespace Platform
