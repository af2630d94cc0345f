#include "app/PageBridge.h"

#include "app/PageParameters.h"
#include "app/PageReply.h"
#include "app/QavoManager.h"

#include "sdk/RawResponse.h"
#include "sdk/payment/PaymentData.h"
#include "sdk/payment/PaymentItem.h"
#include "sdk/payment/PurchaseResult.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/PathTimes.h"
#include "engine/Runtime.h"
#include "engine/TextEncoding.h"
#include "platform/webview/SystemLinks.h"

#include <algorithm>
#include <array>

namespace AppShell {
namespace {

using Engine::Json::Value;
namespace Auth = Qavo::Sdk::Veyl::Auth;
namespace Payment = Qavo::Sdk::Veyl::Payment;

Value TextOrNull(const Qavo::Sdk::Veyl::Text& text) {
    return text ? Value(*text) : Value(nullptr);
}

Value ErrorOrNull(const std::exception_ptr& error) {
    return error ? Value(Engine::ExceptionMessage(error)) : Value(nullptr);
}

// The whole purchase result, for the log.
Value DescribePurchase(const Payment::PurchaseResult& result) {
    Value json = Value::object();
    json["Data"] = result.Data() ? Engine::Json::ToValue(*result.Data()) : Value(nullptr);
    if (const auto& info = result.Info()) {
        json["Info"] = Value{{"PaymentId", TextOrNull(info->PaymentId())},
                             {"OrderTime", info->OrderTime()},
                             {"TransactionUrl", TextOrNull(info->TransactionUrl())}};
    } else {
        json["Info"] = nullptr;
    }
    json["Exception"] = ErrorOrNull(result.Exception());
    if (const auto& response = result.Response()) {
        json["Response"] = Value{{"StatusCode", response->StatusCode()},
                                 {"Data", TextOrNull(response->Data())},
                                 {"Exception", ErrorOrNull(response->Exception())}};
    } else {
        json["Response"] = nullptr;
    }
    return json;
}

// Page texts in log lines and refusals: long enough to recognise, short enough for one line.
constexpr std::size_t LOG_EXCERPT_BYTES = 2048;
constexpr std::size_t METHOD_EXCERPT_BYTES = 64;

std::string LogExcerpt(const std::string& text) {
    if (text.size() <= LOG_EXCERPT_BYTES) {
        return text;
    }
    return PageParameters::Excerpt(text, LOG_EXCERPT_BYTES) + " (" + std::to_string(text.size()) + " bytes in all)";
}

std::string OriginText(const std::string& url) {
    const auto origin = Origin::Of(url);
    return origin ? origin->ToString() : std::string("(unknown)");
}

double FrameClock() {
    return Engine::Runtime::Current().PreciseTime();
}

// What observers see of a reply: a login token is a secret.
std::string ShownToObservers(const Value& reply) {
    const auto token = reply.find("token");
    if (token == reply.end() || !token->is_string()) {
        return PageReply::JsonText(reply);
    }
    // Redacted after the escaping, so that the placeholder reads as itself.
    Value shown = reply;
    shown["token"] = "";
    std::string text = PageReply::JsonText(shown);
    const std::string empty = R"("token":"")";
    text.replace(text.find(empty), empty.size(), R"("token":"<redacted>")");
    return text;
}

// A page's text in one log line.
std::string OneLine(const std::string& text) {
    std::string line = PageParameters::Excerpt(text, METHOD_EXCERPT_BYTES * 4);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

// What the page made of a reply, once its script has run.
void LogReplyResult(const std::string& callback, const Platform::Payload& result) {
    if (Engine::PathTimes::Enabled()) {
        Engine::PathTimes::Mark(Engine::PathTimes::Stage::ScriptRan);
    }
    if (!result.Succeeded()) {
        Engine::Log::Error("页面回调出错: " + callback + ": " + OneLine(result.data));
        return;
    }
    const auto reading = PageReply::ReadResult(callback, result.data);
    switch (reading.outcome) {
    case PageReply::Outcome::DocumentGone:
        Engine::Log::Warning("发出请求的页面已不在，已丢弃回复: " + callback);
        break;
    case PageReply::Outcome::CallbackRefused:
        Engine::Log::Error("页面回调无效，已丢弃回复: " + callback + " (" + reading.why + ")");
        break;
    case PageReply::Outcome::Delivered:
    case PageReply::Outcome::Unknown:
        break;
    }
}

}  // namespace

void PageBridge::Attach(Engine::Handle<Platform::WebView> webView, TrustedOrigins trustedOrigins) {
    m_webView = std::move(webView);
    m_trustedOrigins = std::move(trustedOrigins);
}

void PageBridge::Detach() {
    m_webView.Reset();
}

const PageBridge::Route* PageBridge::FindRoute(std::string_view method) {
    static constexpr std::array<Route, 7> ROUTES{{
        {"qavoInit", &PageBridge::OnInit, nullptr},
        {"qavoLogin", &PageBridge::OnLogin, "onVeylCallback"},
        {"qavoLogout", &PageBridge::OnLogout, "onVeylCallback"},
        {"qavoPay", &PageBridge::HandlePay, ""},
        {"qavoRecordLogin", &PageBridge::OnRecordLogin, nullptr},
        {"qavoRecordRegistration", &PageBridge::OnRecordRegistration, nullptr},
        {"openExternalBrowser", &PageBridge::OnOpenExternalBrowser, nullptr},
    }};
    for (const auto& route : ROUTES) {
        if (route.method == method) {
            return &route;
        }
    }
    return nullptr;
}

void PageBridge::Report(PageMessageRecord record) {
    m_traffic.Messages().Raise(record);
}

void PageBridge::OnMessageReceived(const Platform::Message& message) {
    PageMessageRecord record;
    record.id = ++m_lastMessageId;
    record.origin = OriginText(message.pageUrl);
    const auto refuse = [&](PageRefusal refusal, std::string reason, std::string advice) {
        record.refusal = refusal;
        record.reason = std::move(reason);
        record.advice = std::move(advice);
        record.params = LogExcerpt(record.params);
        Report(std::move(record));
    };

    if (message.pageUrl.empty()) {
        Engine::Log::Warning("已拒绝来自无法确认来源的框架的消息");
        if (const auto method = message.args.find("method"); method != message.args.end()) {
            record.method = PageParameters::Excerpt(method->second, METHOD_EXCERPT_BYTES);
        }
        refuse(PageRefusal::UnknownFrame,
               "message the view cannot vouch for as the page's own (from a frame inside the page or a new window, or "
               "without the page's key while the page holds a frame of another origin)",
               "send it from the game page with the page's key, window.qavoHost.frameKey, as the frameKey argument, "
               "as qavo-bridge.js does");
        return;
    }
    if (!m_trustedOrigins.IsTrusted(message.pageUrl)) {
        Engine::Log::Warning("已拒绝来自不受信任页面的消息: " + record.origin);
        if (const auto method = message.args.find("method"); method != message.args.end()) {
            record.method = PageParameters::Excerpt(method->second, METHOD_EXCERPT_BYTES);
        }
        refuse(PageRefusal::UntrustedOrigin, "message from untrusted origin " + record.origin,
               "add " + record.origin + " to the trusted origins");
        return;
    }
    const auto methodArg = message.args.find("method");
    if (methodArg == message.args.end()) {
        Engine::Log::Error("H5 消息缺少 method 参数，已忽略");
        refuse(PageRefusal::NoMethod, "message without a method", "send method=<name> with one of the request names");
        return;
    }
    const std::string& method = methodArg->second;
    record.method = PageParameters::Excerpt(method, METHOD_EXCERPT_BYTES);
    const auto params = message.args.find("params");
    const std::string raw = params != message.args.end() ? params->second : "{}";
    auto decoded = PageParameters::PercentDecode(raw);
    if (!decoded.failure.empty()) {
        Engine::Log::Warning("URL解码失败: " + decoded.failure);
    }
    Engine::Log::Info("收到 H5 消息 - 方法: " + LogExcerpt(method) + ", 参数: " + LogExcerpt(decoded.text));
    record.params = std::move(decoded.text);
    const std::string quotedMethod = "\"" + record.method + "\"";
    bool reported = false;
    try {
        if (record.params.size() > MAX_PARAMS_BYTES) {
            throw Engine::Json::LimitError("The parameters are " + std::to_string(record.params.size()) +
                                           " bytes long, more than the " + std::to_string(MAX_PARAMS_BYTES) +
                                           " allowed");
        }
        const Value parameters = Engine::Json::ParseObject(record.params, Engine::Json::ParseLimits{MAX_PARAMS_DEPTH});
        std::size_t fullSize = 0;
        std::string shown = Engine::Json::DumpIndentedPrefix(parameters, LOG_EXCERPT_BYTES, fullSize);
        if (fullSize > shown.size()) {
            shown += "… (" + std::to_string(fullSize) + " bytes in all)";
        }
        Engine::Log::Info("jsonObject:" + shown);

        const Route* route = FindRoute(method);
        if (!route) {
            Engine::Log::Warning("未知方法: " + LogExcerpt(method));
            reported = true;
            refuse(PageRefusal::UnknownMethod, "unknown method " + quotedMethod,
                   "use one of the request names, compared case-sensitively");
            return;
        }
        Request request{record.id, FrameClock(), {}, message.documentKey};
        if (route->defaultCallback) {
            request.callback = PageParameters::MemberTextOr(parameters, "callback", route->defaultCallback);
            if (!request.callback.empty() && !PageReply::IsValidCallbackName(request.callback)) {
                Engine::Log::Error("回调函数名无效，已拒绝消息: " + LogExcerpt(request.callback));
                reported = true;
                refuse(PageRefusal::InvalidCallback,
                       "callback name \"" + PageParameters::Excerpt(request.callback) + "\" of " + quotedMethod +
                           " does not name a function of the page's own",
                       "name a function the page defines, such as onVeylCallback or game.onReply");
                return;
            }
        }
        record.accepted = true;
        reported = true;
        Report(std::move(record));
        Engine::PathTimes::Mark(Engine::PathTimes::Stage::Accepted);
        (this->*route->handle)(request, parameters);
    } catch (...) {
        const std::string failure = Engine::CurrentExceptionMessage();
        Engine::Log::Error("解析参数失败: " + failure);
        if (reported) {
            return;
        }
        try {
            throw;
        } catch (const Engine::Json::LimitError&) {
            const bool tooLarge = record.params.size() > MAX_PARAMS_BYTES;
            refuse(tooLarge ? PageRefusal::TooLarge : PageRefusal::TooDeep,
                   "params of " + quotedMethod +
                       (tooLarge ? " are " + std::to_string(record.params.size()) + " bytes long"
                                 : " nest deeper than " + std::to_string(MAX_PARAMS_DEPTH) + " levels"),
                   tooLarge ? "send at most " + std::to_string(MAX_PARAMS_BYTES) + " bytes of params"
                            : "nest arrays and objects at most " + std::to_string(MAX_PARAMS_DEPTH) + " levels deep");
        } catch (...) {
            refuse(PageRefusal::Unparsable, "params of " + quotedMethod + " are not a JSON object: " + failure,
                   "send params as the percent-encoded text of one JSON object");
        }
    }
}

void PageBridge::OnInit(const Request& /*request*/, const Value& /*parameters*/) {
    QavoManager::Instance()->InitializeSDK([] { Engine::Log::Info("Qavo SDK 初始化完成"); });
}

void PageBridge::OnLogin(const Request& request, const Value& /*parameters*/) {
    HandleLogin(request, request.callback);
}

void PageBridge::OnLogout(const Request& request, const Value& /*parameters*/) {
    HandleLogout(request, request.callback);
}

void PageBridge::OnRecordLogin(const Request& /*request*/, const Value& /*parameters*/) {
    QavoManager::Instance()->LoginRecord();
}

void PageBridge::OnRecordRegistration(const Request& /*request*/, const Value& /*parameters*/) {
    QavoManager::Instance()->Registration();
}

void PageBridge::OnOpenExternalBrowser(const Request& /*request*/, const Value& parameters) {
    const std::string url = PageParameters::MemberTextOr(parameters, "url", "");
    const auto verdict = m_links.JudgeExternalBrowser(url, FrameClock());
    if (verdict.refusal != PageRefusal::None) {
        Engine::Log::Warning("拒绝打开不允许的链接: " + Engine::TextEncoding::EscapeControlCharacters(LogExcerpt(url)));
    }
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
    record.id = ++m_lastMessageId;
    record.method = std::move(method);
    record.origin = OriginText(pageUrl);
    record.params = Engine::TextEncoding::EscapeControlCharacters(LogExcerpt(url));
    record.refusal = verdict.refusal;
    record.reason = verdict.reason;
    record.advice = verdict.advice;
    Report(std::move(record));
}

void PageBridge::HandleLogin(const Request& request, const std::string& callbackName) {
    QavoManager::Instance()->Login(
        [bridge = weak_from_this(), request, callbackName](std::shared_ptr<const Auth::LoginResult> result) {
            if (auto self = bridge.lock()) {
                self->AnswerAuthRequest(request, callbackName, result->Exception(),
                                        {{"success", true}, {"token", TextOrNull(result->Token())}},
                                        "登录成功，无回调函数", "登录失败，无回调函数");
            }
        });
}

void PageBridge::HandleLogout(const Request& request, const std::string& callbackName) {
    QavoManager::Instance()->Logout(
        [bridge = weak_from_this(), request, callbackName](std::shared_ptr<const Auth::LogoutResult> result) {
            if (auto self = bridge.lock()) {
                self->AnswerAuthRequest(request, callbackName, result->Exception(), {{"success", true}},
                                        "退出登录成功，无回调函数", "退出登录失败，无回调函数");
            }
        });
}

void PageBridge::AnswerAuthRequest(const Request& request, const std::string& callbackName,
                                   const std::exception_ptr& failure, Value successReply, const char* successNote,
                                   const char* failureNote) {
    const Value reply = failure ? PageReply::Failure("message", failure) : std::move(successReply);
    if (callbackName.empty()) {
        Engine::Log::Info(failure ? failureNote : successNote);
        return;
    }
    Reply(request, callbackName, reply);
}

void PageBridge::HandlePay(const Request& request, const Value& payJsonData) {
    const std::string& callbackName = request.callback;  // read and checked before dispatch
    try {
        const std::string orderId = PageParameters::MemberTextOr(payJsonData, "orderId", "");
        const std::string callbackUrl = PageParameters::MemberTextOr(payJsonData, "callbackUrl", "");
        const std::string message = PageParameters::MemberTextOr(payJsonData, "message", "");
        Value item = Value::object();
        if (const auto it = payJsonData.find("item"); it != payJsonData.end()) {
            if (!it->is_object()) {
                throw Engine::ArgumentException("\"item\" must be a JSON object, got " + Engine::Json::KindName(*it));
            }
            item = *it;
        }
        const std::string itemId = PageParameters::MemberTextOr(item, "itemId", "");
        const std::string itemName = PageParameters::MemberTextOr(item, "itemName", "");
        const double unitPrice =
            PageParameters::ParseDouble(PageParameters::MemberTextOr(item, "unitPrice", "0.0"), "unitPrice");
        const std::int32_t quantity =
            PageParameters::ParseInt32(PageParameters::MemberTextOr(item, "quantity", "0"), "quantity");
        const std::string imageUrl = PageParameters::MemberTextOr(item, "imageUrl", "");
        const std::string description = PageParameters::MemberTextOr(item, "description", "");
        const std::string currency = PageParameters::MemberTextOr(item, "currency", "USD");

        auto paymentItem =
            std::make_shared<Payment::PaymentItem>(itemId, itemName, unitPrice, quantity, imageUrl, description);
        auto paymentData = std::make_shared<Payment::PaymentData>(orderId, callbackUrl, message, paymentItem, currency);

        QavoManager::Instance()->Purchase(paymentData, [bridge = weak_from_this(), request, callbackName](
                                                           std::shared_ptr<const Payment::PurchaseResult> result) {
            Engine::Log::Info("result:" + Engine::Json::Dump(DescribePurchase(*result)));
            if (result->Exception()) {
                Engine::Log::Info("支付失败: " + Engine::ExceptionMessage(result->Exception()));
                const auto& response = result->Response();
                Engine::Log::Info("支付失败: " +
                                  (response ? Engine::ExceptionMessage(response->Exception()) : std::string()));
                if (!callbackName.empty()) {
                    ReplyLater(bridge, request, callbackName, PageReply::Failure("error", result->Exception()));
                }
                return;
            }
            if (callbackName.empty()) {
                return;
            }
            const auto& data = result->Data();
            const auto& info = result->Info();
            Value reply = Value::object();
            reply["success"] = true;
            reply["orderId"] = data ? TextOrNull(data->orderId) : Value(nullptr);
            reply["paymentId"] = TextOrNull(info->PaymentId());
            reply["transactionUrl"] = TextOrNull(info->TransactionUrl());
            Engine::Log::Info("支付成功: " + PageReply::JsonText(reply));
            ReplyLater(bridge, request, callbackName, reply);
        });
    } catch (...) {
        const std::string message = Engine::CurrentExceptionMessage();
        Engine::Log::Error("支付处理异常: " + message);
        if (!callbackName.empty()) {
            Reply(request, callbackName, Value{{"success", false}, {"error", message}});
        }
    }
}

void PageBridge::ReplyLater(const std::weak_ptr<PageBridge>& bridge, const Request& request,
                            const std::string& callbackName, const Value& reply) {
    if (auto self = bridge.lock()) {
        self->Reply(request, callbackName, reply);
    }
}

void PageBridge::Reply(const Request& request, const std::string& callbackName, const Value& reply) {
    using Engine::PathTimes;
    PathTimes::Mark(PathTimes::Stage::Replied);
    if (!PageReply::IsValidCallbackName(callbackName)) {
        Engine::Log::Error("回调函数名无效，未发送回复: " + callbackName);
        return;
    }
    if (!m_webView) {
        return;  // the web view is gone: the reply is dropped
    }
    if (m_webView->IsClosing()) {
        Engine::Log::Warning("网页视图正在关闭，已丢弃回复: " + callbackName);
        return;
    }
    const std::string pageUrl = m_webView->Url();
    if (!m_trustedOrigins.IsTrusted(pageUrl)) {
        Engine::Log::Warning("当前页面来源不受信任，已丢弃回复: " + OriginText(pageUrl));
        return;
    }
    if (request.documentKey.empty()) {
        Engine::Log::Warning("无法确认发出请求的页面，已丢弃回复: " + callbackName);
        return;
    }
    const std::string script = PageReply::BuildScript(request.documentKey, callbackName, PageReply::JsonText(reply));
    try {
        m_webView->EvaluateJavaScript(script,
                                      [callbackName](Platform::Payload result) { LogReplyResult(callbackName, result); });
    } catch (...) {
        // Replies are delivered from the dispatcher's drain: a view that cannot run the script
        // must not hold up what else is queued.
        Engine::Log::Error("回复未能发送，已丢弃: " + callbackName + ": " + Engine::CurrentExceptionMessage());
        return;
    }
    PathTimes::Mark(PathTimes::Stage::Evaluated);
    m_traffic.Replies().Raise(PageReplyRecord{request.id, callbackName, ShownToObservers(reply),
                                              (FrameClock() - request.receivedAt) * 1000.0});
}

}  // namespace AppShell
