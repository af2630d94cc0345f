/*
 * Judges one page message in a fixed order: frame, origin, method, size, JSON, route, callback
 * name. The first check that fails ends the judgement through the `refuse` helper, which writes
 * the reason and the advice into the record and returns a verdict without a route. The sender is
 * settled before its parameters are decoded or parsed. An admitted message leaves with its route,
 * parsed parameters and callback, and its record keeps the decoded parameters in full.
 */
#include "app/PageAdmission.h"

#include "app/PageLogText.h"
#include "app/PageParameters.h"
#include "app/PageReply.h"

#include "engine/Exception.h"
#include "engine/Log.h"

#include <utility>

namespace AppShell {

using Engine::Json::Value;

// Keeps a reference, so the origins must outlive this object; PageBridge::Attach assigns new ones
// to the same member later, and the next message is judged by those.
PageAdmission::PageAdmission(const TrustedOrigins& trustedOrigins) : m_trustedOrigins(trustedOrigins) {}

PageAdmission::Verdict PageAdmission::Judge(const Platform::Message& message, PageMessageRecord& record) const {
    record.origin = PageLogText::OriginOf(message.pageUrl);
    // Ends a refusal. The parameters are cut only here, after the reason text has been built, so a
    // reason can still give their full size. They are empty when the refusal comes before
    // decoding.
    const auto refuse = [&](PageRefusal refusal, std::string reason, std::string advice) {
        record.refusal = refusal;
        record.reason = std::move(reason);
        record.advice = std::move(advice);
        record.params = PageLogText::Excerpt(record.params);
        return Verdict{};
    };
    const auto methodArg = message.args.find("method");

    // Comes before the origin check because without a page URL there is no origin to judge.
    if (message.pageUrl.empty()) {
        Engine::Log::Warning("已拒绝来自无法确认来源的框架的消息");
        // The method has not been checked at this point; it is recorded, cut short, so that
        // observers can tell which request was turned away.
        if (methodArg != message.args.end()) {
            record.method = PageParameters::Excerpt(methodArg->second, PageLogText::METHOD_EXCERPT_BYTES);
        }
        return refuse(PageRefusal::UnknownFrame,
                      "message the view cannot vouch for as the page's own (from a frame inside the page or a new "
                      "window, or without the page's key while the page holds a frame of another origin)",
                      "send it from the game page with the page's key, window.qavoHost.frameKey, as the frameKey "
                      "argument, as qavo-bridge.js does");
    }
    if (!m_trustedOrigins.IsTrusted(message.pageUrl)) {
        Engine::Log::Warning("已拒绝来自不受信任页面的消息: " + record.origin);
        if (methodArg != message.args.end()) {
            record.method = PageParameters::Excerpt(methodArg->second, PageLogText::METHOD_EXCERPT_BYTES);
        }
        return refuse(PageRefusal::UntrustedOrigin, "message from untrusted origin " + record.origin,
                      "add " + record.origin + " to the trusted origins");
    }
    if (methodArg == message.args.end()) {
        Engine::Log::Error("H5 消息缺少 method 参数，已忽略");
        return refuse(PageRefusal::NoMethod, "message without a method",
                      "send method=<name> with one of the request names");
    }
    const std::string& method = methodArg->second;
    record.method = PageParameters::Excerpt(method, PageLogText::METHOD_EXCERPT_BYTES);
    const auto params = message.args.find("params");
    // Missing parameters count as an empty object, so a request that needs none passes the parse
    // below.
    const std::string raw = params != message.args.end() ? params->second : "{}";
    // A bad escape is only a warning, since it stays in the text as it is: "%41%FF" becomes "A%FF"
    // and the warning names byte 4. The JSON parse then decides whether the result is usable.
    auto decoded = PageParameters::PercentDecode(raw);
    if (!decoded.failure.empty()) {
        Engine::Log::Warning("URL解码失败: " + decoded.failure);
    }
    Engine::Log::Info("收到 H5 消息 - 方法: " + PageLogText::Excerpt(method) +
                      ", 参数: " + PageLogText::Excerpt(decoded.text));
    // Moved only now, after the log line above has read the text.
    record.params = std::move(decoded.text);
    const std::string quotedMethod = "\"" + record.method + "\"";
    const auto logUnreadable = [&](const std::string& failure) { Engine::Log::Error("解析参数失败: " + failure); };
    // The limit applies to the decoded text, which can be a third of the length sent, and is
    // checked before the parse so that longer text never reaches the parser. Exactly 1048576 bytes
    // still pass.
    if (record.params.size() > MAX_PARAMS_BYTES) {
        logUnreadable("The parameters are " + std::to_string(record.params.size()) + " bytes long, more than the " +
                      std::to_string(MAX_PARAMS_BYTES) + " allowed");
        return refuse(PageRefusal::TooLarge,
                      "params of " + quotedMethod + " are " + std::to_string(record.params.size()) + " bytes long",
                      "send at most " + std::to_string(MAX_PARAMS_BYTES) + " bytes of params");
    }
    try {
        Verdict verdict;
        verdict.parameters = Engine::Json::ParseObject(record.params, Engine::Json::ParseLimits{MAX_PARAMS_DEPTH});
        std::size_t fullSize = 0;
        std::string shown =
            Engine::Json::DumpIndentedPrefix(verdict.parameters, PageLogText::EXCERPT_BYTES, fullSize);
        // fullSize is the length of the whole dump, so the note appears only when the shown part
        // was cut.
        if (fullSize > shown.size()) {
            shown += "… (" + std::to_string(fullSize) + " bytes in all)";
        }
        Engine::Log::Info("jsonObject:" + shown);

        // Looks up the full method name, not the 64-byte excerpt in the record, so a longer name
        // cannot match by its cut form.
        const PageRoutes::Route* route = PageRoutes::Find(method);
        if (!route) {
            Engine::Log::Warning("未知方法: " + PageLogText::Excerpt(method));
            return refuse(PageRefusal::UnknownMethod, "unknown method " + quotedMethod,
                          "use one of the request names, compared case-sensitively");
        }
        // A route without a default callback leaves the verdict's callback empty. Otherwise a
        // missing "callback" member takes the default, while an empty string or null gives an
        // empty name, which skips the name check and is admitted as a request without a callback.
        if (route->defaultCallback) {
            verdict.callback = PageParameters::MemberTextOr(verdict.parameters, "callback", route->defaultCallback);
            if (!verdict.callback.empty() && !PageReply::IsValidCallbackName(verdict.callback)) {
                Engine::Log::Error("回调函数名无效，已拒绝消息: " + PageLogText::Excerpt(verdict.callback));
                return refuse(PageRefusal::InvalidCallback,
                              "callback name \"" + PageParameters::Excerpt(verdict.callback) + "\" of " +
                                  quotedMethod + " does not name a function of the page's own",
                              "name a function the page defines, such as onVeylCallback or game.onReply");
            }
        }
        // Set only after the last check, so neither the record nor the verdict can show a refused
        // message as admitted.
        record.accepted = true;
        verdict.route = route;
        return verdict;
    } catch (const Engine::Json::LimitError& error) {
        logUnreadable(error.what());
        return refuse(PageRefusal::TooDeep,
                      "params of " + quotedMethod + " nest deeper than " + std::to_string(MAX_PARAMS_DEPTH) + " levels",
                      "nest arrays and objects at most " + std::to_string(MAX_PARAMS_DEPTH) + " levels deep");
    } catch (...) {
        const std::string failure = Engine::CurrentExceptionMessage();
        logUnreadable(failure);
        return refuse(PageRefusal::Unparsable, "params of " + quotedMethod + " are not a JSON object: " + failure,
                      "send params as the percent-encoded text of one JSON object");
    }
}

}  // namespace AppShell
