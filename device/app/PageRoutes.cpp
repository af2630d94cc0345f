#include "app/PageRoutes.h"

#include "app/PageParameters.h"
#include "app/PagePayment.h"
#include "app/PageReply.h"
#include "app/QavoManager.h"

#include "engine/Log.h"

#include <array>
#include <exception>
#include <utility>

namespace AppShell {
namespace {

using Engine::Json::Value;
namespace Auth = Qavo::Sdk::Veyl::Auth;

// The login and logout replies, while the replier exists; without a callback name only the
// note is logged.
void AnswerAuthRequest(const std::weak_ptr<PageReplier>& replier, const PageRequest& request,
                       const std::exception_ptr& failure, Value successReply, const char* successNote,
                       const char* failureNote) {
    const auto self = replier.lock();
    if (!self) {
        return;
    }
    const Value reply = failure ? PageReply::Failure("message", failure) : std::move(successReply);
    if (request.callback.empty()) {
        Engine::Log::Info(failure ? failureNote : successNote);
        return;
    }
    self->Reply(request, request.callback, reply);
}

}  // namespace

const PageRoutes::Route* PageRoutes::Find(std::string_view method) {
    static constexpr std::array<Route, 7> ROUTES{{
        {"qavoInit", &PageRoutes::OnInit, nullptr},
        {"qavoLogin", &PageRoutes::OnLogin, "onVeylCallback"},
        {"qavoLogout", &PageRoutes::OnLogout, "onVeylCallback"},
        {"qavoPay", &PageRoutes::OnPay, ""},
        {"qavoRecordLogin", &PageRoutes::OnRecordLogin, nullptr},
        {"qavoRecordRegistration", &PageRoutes::OnRecordRegistration, nullptr},
        {"openExternalBrowser", &PageRoutes::OnOpenExternalBrowser, nullptr},
    }};
    for (const auto& route : ROUTES) {
        if (route.method == method) {
            return &route;
        }
    }
    return nullptr;
}

PageRoutes::PageRoutes(std::function<void(const std::string& url)> openExternalBrowser)
    : m_openExternalBrowser(std::move(openExternalBrowser)) {}

void PageRoutes::Dispatch(const Route& route, const PageRequest& request, const Value& parameters,
                          const std::weak_ptr<PageReplier>& replier) const {
    (this->*route.handle)(request, parameters, replier);
}

void PageRoutes::OnInit(const PageRequest& /*request*/, const Value& /*parameters*/,
                        const std::weak_ptr<PageReplier>& /*replier*/) const {
    QavoManager::Instance()->InitializeSDK([] { Engine::Log::Info("Qavo SDK 初始化完成"); });
}

void PageRoutes::OnLogin(const PageRequest& request, const Value& /*parameters*/,
                         const std::weak_ptr<PageReplier>& replier) const {
    QavoManager::Instance()->Login([replier, request](std::shared_ptr<const Auth::LoginResult> result) {
        AnswerAuthRequest(replier, request, result->Exception(),
                          {{"success", true}, {"token", PageReply::TextOrNull(result->Token())}},
                          "登录成功，无回调函数", "登录失败，无回调函数");
    });
}

void PageRoutes::OnLogout(const PageRequest& request, const Value& /*parameters*/,
                          const std::weak_ptr<PageReplier>& replier) const {
    QavoManager::Instance()->Logout([replier, request](std::shared_ptr<const Auth::LogoutResult> result) {
        AnswerAuthRequest(replier, request, result->Exception(), {{"success", true}}, "退出登录成功，无回调函数",
                          "退出登录失败，无回调函数");
    });
}

void PageRoutes::OnPay(const PageRequest& request, const Value& parameters,
                       const std::weak_ptr<PageReplier>& replier) const {
    PagePayment::Request(request, parameters, replier);
}

void PageRoutes::OnRecordLogin(const PageRequest& /*request*/, const Value& /*parameters*/,
                               const std::weak_ptr<PageReplier>& /*replier*/) const {
    QavoManager::Instance()->LoginRecord();
}

void PageRoutes::OnRecordRegistration(const PageRequest& /*request*/, const Value& /*parameters*/,
                                      const std::weak_ptr<PageReplier>& /*replier*/) const {
    QavoManager::Instance()->Registration();
}

void PageRoutes::OnOpenExternalBrowser(const PageRequest& /*request*/, const Value& parameters,
                                       const std::weak_ptr<PageReplier>& /*replier*/) const {
    m_openExternalBrowser(PageParameters::MemberTextOr(parameters, "url", ""));
}

}  // namespace AppShell
