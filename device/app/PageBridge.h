#pragma once

#include "app/PageTraffic.h"
#include "app/SystemLinkGate.h"
#include "app/TrustedOrigins.h"

#include "engine/Json.h"
#include "engine/Object.h"

#include "platform/webview/Message.h"
#include "platform/webview/WebView.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace AppShell {

// The page message bridge: decodes a page message, parses its parameters, dispatches it by
// method to the SDK facade and answers the page callback with a JSON reply. It reports every
// message and every reply to its traffic observers.
class PageBridge final : public std::enable_shared_from_this<PageBridge> {
public:
    // Parameters beyond these fail like any text that is not a JSON object.
    static constexpr std::size_t MAX_PARAMS_BYTES = 1024 * 1024;
    static constexpr std::size_t MAX_PARAMS_DEPTH = 64;

    // The view the replies go to and the origins whose pages may talk to the app.
    void Attach(Engine::Handle<Platform::WebView> webView, TrustedOrigins trustedOrigins);
    // Replies that arrive from now on are dropped.
    void Detach();

    void OnMessageReceived(const Platform::Message& message);
    // The page asked for a link for the system's handler: opened or refused.
    void OnSystemLinkRequested(const Platform::SystemLinkRequest& request);

    PageTraffic& Traffic() { return m_traffic; }

private:
    // A message that passed the checks, for its reply.
    struct Request {
        std::uint64_t id = 0;
        double receivedAt = 0;  // frame clock, seconds
        std::string callback;   // checked; empty when the request has none or the page gave none
        // The document that sent it, as the view vouched it: its reply goes there or nowhere.
        std::string documentKey;
    };
    using Handler = void (PageBridge::*)(const Request&, const Engine::Json::Value&);
    struct Route {
        std::string_view method;
        Handler handle;
        const char* defaultCallback;  // for requests that reply: the callback when the page names none
    };
    static const Route* FindRoute(std::string_view method);

    void OnInit(const Request& request, const Engine::Json::Value& parameters);
    void OnLogin(const Request& request, const Engine::Json::Value& parameters);
    void OnLogout(const Request& request, const Engine::Json::Value& parameters);
    void OnRecordLogin(const Request& request, const Engine::Json::Value& parameters);
    void OnRecordRegistration(const Request& request, const Engine::Json::Value& parameters);
    void OnOpenExternalBrowser(const Request& request, const Engine::Json::Value& parameters);

    void HandleLogin(const Request& request, const std::string& callbackName);
    void HandleLogout(const Request& request, const std::string& callbackName);
    void HandlePay(const Request& request, const Engine::Json::Value& payJsonData);
    // The login and logout replies; without a callback name only the note is logged.
    void AnswerAuthRequest(const Request& request, const std::string& callbackName, const std::exception_ptr& failure,
                           Engine::Json::Value successReply, const char* successNote, const char* failureNote);

    // Hands the reply to the callback in the document that asked, if that document is still
    // shown; what the page made of it is logged when the script has run.
    void Reply(const Request& request, const std::string& callbackName, const Engine::Json::Value& reply);
    // The same, later, if this bridge still exists then.
    static void ReplyLater(const std::weak_ptr<PageBridge>& bridge, const Request& request,
                           const std::string& callbackName, const Engine::Json::Value& reply);

    void Report(PageMessageRecord record);
    // Opens the link, or reports it refused as a page request of its own.
    void OpenOrRefuse(const std::string& url, const std::string& pageUrl, std::string method,
                      const SystemLinkGate::Verdict& verdict);

    Engine::Handle<Platform::WebView> m_webView;
    TrustedOrigins m_trustedOrigins;
    SystemLinkGate m_links;
    PageTraffic m_traffic;
    std::uint64_t m_lastMessageId = 0;
};

}  // namespace AppShell
