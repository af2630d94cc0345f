#include "app/PagePayment.h"

#include "app/PageParameters.h"
#include "app/PageReply.h"
#include "app/QavoManager.h"

#include "sdk/RawResponse.h"
#include "sdk/payment/PaymentData.h"
#include "sdk/payment/PaymentItem.h"
#include "sdk/payment/PurchaseResult.h"

#include "engine/Exception.h"
#include "engine/Log.h"

#include <cstdint>
#include <string>

namespace AppShell {
namespace {

using Engine::Json::Value;
namespace Payment = Qavo::Sdk::Veyl::Payment;

Value ErrorOrNull(const std::exception_ptr& error) {
    return error ? Value(Engine::ExceptionMessage(error)) : Value(nullptr);
}

// The whole purchase result, for the log.
Value DescribePurchase(const Payment::PurchaseResult& result) {
    Value json = Value::object();
    json["Data"] = result.Data() ? Engine::Json::ToValue(*result.Data()) : Value(nullptr);
    if (const auto& info = result.Info()) {
        json["Info"] = Value{{"PaymentId", PageReply::TextOrNull(info->PaymentId())},
                             {"OrderTime", info->OrderTime()},
                             {"TransactionUrl", PageReply::TextOrNull(info->TransactionUrl())}};
    } else {
        json["Info"] = nullptr;
    }
    json["Exception"] = ErrorOrNull(result.Exception());
    if (const auto& response = result.Response()) {
        json["Response"] = Value{{"StatusCode", response->StatusCode()},
                                 {"Data", PageReply::TextOrNull(response->Data())},
                                 {"Exception", ErrorOrNull(response->Exception())}};
    } else {
        json["Response"] = nullptr;
    }
    return json;
}

}  // namespace

void PagePayment::Request(const PageRequest& request, const Value& payJsonData,
                          const std::weak_ptr<PageReplier>& replier) {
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

        QavoManager::Instance()->Purchase(paymentData, [replier, request, callbackName](
                                                           std::shared_ptr<const Payment::PurchaseResult> result) {
            Engine::Log::Info("result:" + Engine::Json::Dump(DescribePurchase(*result)));
            if (result->Exception()) {
                Engine::Log::Info("支付失败: " + Engine::ExceptionMessage(result->Exception()));
                const auto& response = result->Response();
                Engine::Log::Info("支付失败: " +
                                  (response ? Engine::ExceptionMessage(response->Exception()) : std::string()));
                if (!callbackName.empty()) {
                    PageReplier::ReplyLater(replier, request, callbackName,
                                            PageReply::Failure("error", result->Exception()));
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
            reply["orderId"] = data ? PageReply::TextOrNull(data->orderId) : Value(nullptr);
            reply["paymentId"] = PageReply::TextOrNull(info->PaymentId());
            reply["transactionUrl"] = PageReply::TextOrNull(info->TransactionUrl());
            Engine::Log::Info("支付成功: " + PageReply::JsonText(reply));
            PageReplier::ReplyLater(replier, request, callbackName, reply);
        });
    } catch (...) {
        const std::string message = Engine::CurrentExceptionMessage();
        Engine::Log::Error("支付处理异常: " + message);
        if (!callbackName.empty()) {
            PageReplier::ReplyLater(replier, request, callbackName, Value{{"success", false}, {"error", message}});
        }
    }
}

}  // namespace AppShell
