#pragma once

#include "app/PageReplier.h"
#include "app/PageRequest.h"

#include "engine/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace AppShell {

// The requests a page may make, by method name, and what each does with the SDK facade.
class PageRoutes {
public:
    using Handler = void (PageRoutes::*)(const PageRequest&, const Engine::Json::Value& parameters,
                                         const std::weak_ptr<PageReplier>& replier) const;
    struct Route {
        std::string_view method;
        Handler handle;
        const char* defaultCallback;  // for requests that reply: the callback when the page names none
    };
    // Method names compare case-sensitively; absent for a name no request has.
    static const Route* Find(std::string_view method);

    // A page's request for the external browser goes to `openExternalBrowser`, which judges the link.
    explicit PageRoutes(std::function<void(const std::string& url)> openExternalBrowser);

    // Runs the request; its answer goes through `replier` if that still exists then.
    void Dispatch(const Route& route, const PageRequest& request, const Engine::Json::Value& parameters,
                  const std::weak_ptr<PageReplier>& replier) const;

private:
    void OnInit(const PageRequest& request, const Engine::Json::Value& parameters,
                const std::weak_ptr<PageReplier>& replier) const;
    void OnLogin(const PageRequest& request, const Engine::Json::Value& parameters,
                 const std::weak_ptr<PageReplier>& replier) const;
    void OnLogout(const PageRequest& request, const Engine::Json::Value& parameters,
                  const std::weak_ptr<PageReplier>& replier) const;
    void OnPay(const PageRequest& request, const Engine::Json::Value& parameters,
               const std::weak_ptr<PageReplier>& replier) const;
    void OnRecordLogin(const PageRequest& request, const Engine::Json::Value& parameters,
                       const std::weak_ptr<PageReplier>& replier) const;
    void OnRecordRegistration(const PageRequest& request, const Engine::Json::Value& parameters,
                              const std::weak_ptr<PageReplier>& replier) const;
    void OnOpenExternalBrowser(const PageRequest& request, const Engine::Json::Value& parameters,
                               const std::weak_ptr<PageReplier>& replier) const;

    std::function<void(const std::string& url)> m_openExternalBrowser;
};

}  // namespace AppShell
