#pragma once

#include "engine/Object.h"
#include "platform/webview/IWebViewBackend.h"
#include "platform/webview/WebViewEvent.h"

#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Platform {

class WebView;

// What a host that prints the page traffic sees of every view.
enum class WebViewTrafficKind {
    Message,   // a navigation in a message scheme, before it is handled: `text` is the URL
    Script,    // a script the component was asked to run: `text` is the script
    Finished,  // a page finished loading: `code` is its status code
    Error,     // a page failed to load: `code` and `text` are the engine's
    Console,   // the page's console: `code` is the ConsoleLevel, `text` the message and its source
    // A resource of the page failed: `code` is its HTTP status (0: no answer), `text` its URL,
    // then the engine's message in brackets when there was no answer.
    ResourceError,
};

struct WebViewTraffic {
    WebViewTrafficKind kind = WebViewTrafficKind::Message;
    int code = 0;
    std::string text;
    // The page shown (for Finished and Error: the page that loaded or failed).
    std::string pageUrl;
};

// The web view set-up of one engine runtime: the backend that new views get, the switches they
// are created with, the views alive now and the observers of their traffic. It lives as long
// as the runtime, so a new runtime starts from the defaults. Main thread only.
class WebViewEnvironment {
public:
    using TrafficEvent = WebViewEvent<void(const WebViewTraffic& traffic)>;

    explicit WebViewEnvironment(Engine::Runtime&) {}

    // The environment of the current runtime.
    static WebViewEnvironment& Current();

    WebViewBackendFactory& BackendFactory() { return m_factory; }
    WebViewSettings& Settings() { return m_settings; }

    // While one is alive, the scripts run are the host's own (probes, a console), not traffic.
    class HostScripts {
    public:
        HostScripts() : m_environment(Current()) { ++m_environment.m_hostScripts; }
        ~HostScripts() { --m_environment.m_hostScripts; }
        HostScripts(const HostScripts&) = delete;
        HostScripts& operator=(const HostScripts&) = delete;

    private:
        WebViewEnvironment& m_environment;
    };

    // Every view alive and not closing, oldest first.
    std::vector<Engine::Handle<WebView>> Views() const;
    TrafficEvent& OnTraffic() { return m_traffic; }

private:
    friend class WebView;

    WebViewBackendFactory m_factory;
    WebViewSettings m_settings;
    std::vector<WebView*> m_views;
    TrafficEvent m_traffic;
    int m_hostScripts = 0;
};

}  // namespace Platform
