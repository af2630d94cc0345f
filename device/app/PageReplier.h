#pragma once

#include "app/PageRequest.h"
#include "app/PageTraffic.h"
#include "app/TrustedOrigins.h"

#include "engine/Json.h"
#include "engine/Object.h"

#include "platform/webview/WebView.h"

#include <memory>
#include <string>

namespace AppShell {

// Answers page requests: hands a reply to the callback in the document that asked, if that
// document is still shown, and logs what the page made of it once the script has run. Every
// reply that reaches the view is reported to the traffic's observers.
class PageReplier {
public:
    // The view and the origins are read at each reply: attaching another view redirects replies.
    PageReplier(const Engine::Handle<Platform::WebView>& webView, const TrustedOrigins& trustedOrigins,
                PageTraffic& traffic);

    void Reply(const PageRequest& request, const std::string& callbackName, const Engine::Json::Value& reply);
    // The same, later, if the replier still exists then.
    static void ReplyLater(const std::weak_ptr<PageReplier>& replier, const PageRequest& request,
                           const std::string& callbackName, const Engine::Json::Value& reply);

private:
    const Engine::Handle<Platform::WebView>& m_webView;
    const TrustedOrigins& m_trustedOrigins;
    PageTraffic& m_traffic;
};

}  // namespace AppShell
