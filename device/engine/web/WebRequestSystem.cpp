#include "engine/web/WebRequestSystem.h"

#include "engine/Exception.h"
#include "engine/Runtime.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestBackend.h"
#ifdef QAVO_WEB_CURL
#include "engine/web/CurlWebRequestBackend.h"
#endif

#include <mutex>
#include <utility>
#include <vector>

namespace Engine {
namespace {

std::mutex g_factoryMutex;
WebRequestSystem::BackendFactory& Factory() {
    static WebRequestSystem::BackendFactory factory;
    return factory;
}

std::unique_ptr<WebRequestBackend> MakeBackend() {
    WebRequestSystem::BackendFactory factory;
    {
        std::lock_guard lock(g_factoryMutex);
        factory = Factory();
    }
    if (factory) {
        return factory();
    }
#ifdef QAVO_WEB_CURL
    return std::make_unique<CurlWebRequestBackend>();
#else
    return nullptr;
#endif
}

}  // namespace

void WebRequestSystem::SetBackendFactory(BackendFactory factory) {
    std::lock_guard lock(g_factoryMutex);
    Factory() = std::move(factory);
}

WebRequestSystem::WebRequestSystem(Runtime& runtime) : m_runtime(runtime), m_backend(MakeBackend()) {
    m_hookId = m_runtime.AddFrameHook([this] { Pump(); }, [this](FrameDemand& demand) { AddDemand(demand); });
}

WebRequestSystem::~WebRequestSystem() {
    m_runtime.RemoveFrameHook(m_hookId);
    if (!m_backend) {
        return;
    }
    // The runtime is ending: whatever is still in flight is dropped without a completion.
    for (WebRequest* request : m_backend->InFlightRequests()) {
        m_backend->Cancel(*request);
        request->m_system.reset();
        request->m_completions.clear();
        request->m_result = WebRequestResult::ConnectionError;
        request->m_error = "Request aborted";
    }
}

WebRequestSystem& WebRequestSystem::Current() {
    return Runtime::Current().Service<WebRequestSystem>();
}

std::size_t WebRequestSystem::InFlight() const {
    return m_backend ? m_backend->InFlight() : 0;
}

void WebRequestSystem::Start(WebRequest& request) {
    if (!m_backend) {
        throw InvalidOperationException("This build has no HTTP stack for web requests.");
    }
    m_backend->Start(request);
}

bool WebRequestSystem::Cancel(WebRequest& request) {
    return m_backend && m_backend->Cancel(request);
}

void WebRequestSystem::Pump() {
    if (!m_backend || m_backend->InFlight() == 0) {
        return;
    }
    struct Finished {
        WeakSelf<WebRequest>::Ref life;
        WebRequest* request;
        WebRequest::Outcome outcome;
    };
    // Gather first, complete afterwards: a completion may destroy or start other requests.
    std::vector<Finished> finished;
    for (auto& done : m_backend->Collect()) {
        finished.push_back({done.request->m_self.Watch(), done.request, std::move(done.outcome)});
    }
    for (auto& done : finished) {
        if (!done.life.Expired()) {
            done.request->Finish(std::move(done.outcome));
        }
    }
}

void WebRequestSystem::WaitForActivity(std::chrono::milliseconds limit) {
    if (m_backend && m_backend->InFlight() > 0) {
        m_backend->WaitForActivity(limit);
    }
}

void WebRequestSystem::AddDemand(FrameDemand& demand) const {
    if (m_backend && m_backend->InFlight() > 0) {
        m_backend->AddDemand(demand);
    }
}

}  // namespace Engine
