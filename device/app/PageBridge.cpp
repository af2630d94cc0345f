/*
 * Carries admitted page messages to the SDK routes and reports what happened to the traffic
 * observers. A message gets an id, is judged, is reported, and only then is dispatched, with a
 * start and an end record around the handling. Links take a second path: SystemLinkGate judges
 * them, and they are either opened or reported as refused records with ids from the same counter.
 */
#include "app/PageBridge.h"

#include "app/PageLogText.h"
#include "app/PageRequest.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/PathTimes.h"
#include "engine/Runtime.h"
#include "engine/TextEncoding.h"
#include "platform/webview/SystemLinks.h"

#include <utility>

namespace AppShell {
namespace {

double FrameClock() {
    return Engine::Runtime::Current().PreciseTime();
}

// Tells the observers a message's handling started, and that it ended however it ends.
class Handling {
public:
    // Raises the start record here and the end record in the destructor, so the end is reported on
    // every way out of the scope, an exception included.
    Handling(PageTraffic& traffic, std::uint64_t id) : m_traffic(traffic), m_id(id) {
        m_traffic.Handling().Raise(PageHandlingRecord{m_id, false});
    }
    ~Handling() { m_traffic.Handling().Raise(PageHandlingRecord{m_id, true}); }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

private:
    PageTraffic& m_traffic;
    std::uint64_t m_id;
};

}  // namespace

// The callback captures `this`, which holds because the routes are a member and go with the
// bridge.
PageBridge::PageBridge() : m_routes([this](const std::string& url) { OpenExternalBrowser(url); }) {}

void PageBridge::Attach(Engine::Handle<Platform::WebView> webView, TrustedOrigins trustedOrigins) {
    m_webView = std::move(webView);
    m_trustedOrigins = std::move(trustedOrigins);
}

void PageBridge::Detach() {
    m_webView.Reset();
}

std::weak_ptr<PageReplier> PageBridge::LaterReplier() {
    // The aliasing pointer shares ownership with the bridge but points at its member. The
    // temporary owner ends on return, so the weak pointer keeps nothing alive and its lock fails
    // once the bridge is gone.
    return std::shared_ptr<PageReplier>(weak_from_this().lock(), &m_replier);
}

void PageBridge::Report(PageMessageRecord record) {
    m_traffic.Messages().Raise(record);
}

void PageBridge::OnMessageReceived(const Platform::Message& message) {
    PageMessageRecord record;
    record.id = ++m_lastMessageId;
    auto verdict = m_admission.Judge(message, record);
    if (!verdict.Admitted()) {
        Report(std::move(record));
        return;
    }
    // Takes the id before the record is moved away in the next statement. Only the callback is
    // moved out of the verdict; its route and parameters are still needed for the dispatch.
    const PageRequest request{record.id, FrameClock(), std::move(verdict.callback), message.documentKey};
    Report(std::move(record));
    Engine::PathTimes::Mark(Engine::PathTimes::Stage::Accepted);
    // Declared outside the try, so a failing handler is logged before the end record goes out.
    const Handling handling(m_traffic, request.id);
    try {
        m_routes.Dispatch(*verdict.route, request, verdict.parameters, LaterReplier());
    } catch (...) {
        Engine::Log::Error("解析参数失败: " + Engine::CurrentExceptionMessage());
    }
}

void PageBridge::OpenExternalBrowser(const std::string& url) {
    const auto verdict = m_links.JudgeExternalBrowser(url, FrameClock());
    if (verdict.refusal != PageRefusal::None) {
        Engine::Log::Warning("拒绝打开不允许的链接: " +
                             Engine::TextEncoding::EscapeControlCharacters(PageLogText::Excerpt(url)));
    }
    // The route passes no page URL, so the view's current one stands for the asking page; it is
    // empty once the view is detached.
    OpenOrRefuse(url, m_webView ? m_webView->Url() : std::string(), "openExternalBrowser", verdict);
}

void PageBridge::OnSystemLinkRequested(const Platform::SystemLinkRequest& request) {
    OpenOrRefuse(request.url, request.pageUrl, {}, m_links.Judge(request, m_trustedOrigins, FrameClock()));
}

void PageBridge::OpenOrRefuse(const std::string& url, const std::string& pageUrl, std::string method,
                              const SystemLinkGate::Verdict& verdict) {
    if (verdict.refusal == PageRefusal::None) {
        Engine::Application::OpenURL(url);
        return;
    }
    PageMessageRecord record;
    // A refused link gets an id of its own, apart from the message that asked for it: message 7
    // can be reported as accepted and its refused link as 8.
    record.id = ++m_lastMessageId;
    record.method = std::move(method);
    record.origin = PageLogText::OriginOf(pageUrl);
    record.params = Engine::TextEncoding::EscapeControlCharacters(PageLogText::Excerpt(url));
    record.refusal = verdict.refusal;
    record.reason = verdict.reason;
    record.advice = verdict.advice;
    Report(std::move(record));
}

}  // namespace AppShell
