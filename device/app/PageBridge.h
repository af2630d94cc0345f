#pragma once

#include "app/PageAdmission.h"
#include "app/PageReplier.h"
#include "app/PageRoutes.h"
#include "app/PageTraffic.h"
#include "app/SystemLinkGate.h"
#include "app/TrustedOrigins.h"

#include "engine/Object.h"

#include "platform/webview/Message.h"
#include "platform/webview/WebView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace AppShell {

// The page message bridge: admits a page message, dispatches it by method to the SDK facade
// and answers the page callback with a JSON reply. It reports every message and every reply
// to its traffic observers.
class PageBridge final : public std::enable_shared_from_this<PageBridge> {
public:
    PageBridge();
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    // The view the replies go to and the origins whose pages may talk to the app.
    void Attach(Engine::Handle<Platform::WebView> webView, TrustedOrigins trustedOrigins);
    // Replies that arrive from now on are dropped.
    void Detach();

    void OnMessageReceived(const Platform::Message& message);
    // The page asked for a link for the system's handler: opened or refused.
    void OnSystemLinkRequested(const Platform::SystemLinkRequest& request);

    PageTraffic& Traffic() { return m_traffic; }

private:
    // The replier for answers that come later: it lives exactly as long as this bridge.
    std::weak_ptr<PageReplier> LaterReplier();

    void Report(PageMessageRecord record);
    void OpenExternalBrowser(const std::string& url);
    // Opens the link, or reports it refused as a page request of its own.
    void OpenOrRefuse(const std::string& url, const std::string& pageUrl, std::string method,
                      const SystemLinkGate::Verdict& verdict);

    Engine::Handle<Platform::WebView> m_webView;
    TrustedOrigins m_trustedOrigins;
    SystemLinkGate m_links;
    PageTraffic m_traffic;
    PageAdmission m_admission{m_trustedOrigins};
    PageReplier m_replier{m_webView, m_trustedOrigins, m_traffic};
    PageRoutes m_routes;
    std::uint64_t m_lastMessageId = 0;
};

}  // namespace AppShell
