#include "app/PageReplier.h"

#include "app/PageLogText.h"
#include "app/PageReply.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/PathTimes.h"
#include "engine/Runtime.h"

namespace AppShell {
namespace {

using Engine::Json::Value;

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

// What the page made of a reply, once its script has run.
void LogReplyResult(const std::string& callback, const Platform::Payload& result) {
    if (Engine::PathTimes::Enabled()) {
        Engine::PathTimes::Mark(Engine::PathTimes::Stage::ScriptRan);
    }
    if (!result.Succeeded()) {
        Engine::Log::Error("页面回调出错: " + callback + ": " + PageLogText::OneLine(result.data));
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

PageReplier::PageReplier(const Engine::Handle<Platform::WebView>& webView, const TrustedOrigins& trustedOrigins,
                         PageTraffic& traffic)
    : m_webView(webView), m_trustedOrigins(trustedOrigins), m_traffic(traffic) {}

void PageReplier::ReplyLater(const std::weak_ptr<PageReplier>& replier, const PageRequest& request,
                             const std::string& callbackName, const Value& reply) {
    if (auto self = replier.lock()) {
        self->Reply(request, callbackName, reply);
    }
}

void PageReplier::Reply(const PageRequest& request, const std::string& callbackName, const Value& reply) {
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
    // A page known to be untrusted gets nothing. While the view cannot name its page (between a
    // window closing and the view's next report, say), the check in the page decides: the reply
    // runs only in the document that asked.
    const std::string pageUrl = m_webView->Url();
    if (!pageUrl.empty() && !m_trustedOrigins.IsTrusted(pageUrl)) {
        Engine::Log::Warning("当前页面来源不受信任，已丢弃回复: " + PageLogText::OriginOf(pageUrl));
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
                                              (Engine::Runtime::Current().PreciseTime() - request.receivedAt) * 1000.0});
}

}  // namespace AppShell
