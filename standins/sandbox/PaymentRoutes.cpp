#include "sandbox/PaymentRoutes.h"

#include "sandbox/Pages.h"
#include "sandbox/RequestReaders.h"
#include "sandbox/Responses.h"

namespace Sandbox {

namespace {

using namespace RequestReaders;
using namespace Responses;

// Payment's codes differ from validation's; these are the platform's.
constexpr int PAYMENT_SUCCESS = 1;
constexpr int PAYMENT_CREATION_ERROR = 0;
constexpr int PAYMENT_HANDLER_ERROR = -1;
constexpr int PAYMENT_ID_ERROR = -2;

}  // namespace

void PaymentRoutes::AddTo(Router& router) {
    router.AddApi("payment", [this](const HttpRequest& request) { return CreatePayment(request); });
    router.Add("GET", "/api/payment/{id}", [this](const HttpRequest& request) { return PaymentJson(request); });
    router.Add("GET", "/pay/{id}", [this](const HttpRequest& request) { return PaymentPage(request); });
    router.Add("GET", "/pay/{id}/result", [this](const HttpRequest& request) { return ResultPage(request); });
    router.Add("POST", "/pay/{id}/confirm", [this](const HttpRequest& r) { return Settle(r, PaymentStatus::Paid); });
    router.Add("POST", "/pay/{id}/cancel",
               [this](const HttpRequest& r) { return Settle(r, PaymentStatus::Cancelled); });
}

ApiAnswer PaymentRoutes::CreatePayment(const HttpRequest& request) {
    ApiAdmission::Rules rules;
    rules.malformedCode = PAYMENT_CREATION_ERROR;
    rules.idsCode = PAYMENT_ID_ERROR;
    rules.token = ApiAdmission::Rules::Token::Required;
    rules.tokenCode = PAYMENT_HANDLER_ERROR;
    const auto admitted = m_admission.Admit(request, rules);
    if (!admitted) {
        return ApiAnswer::Refused(admitted.Problem());
    }
    auto order = ReadOrder(admitted->body);
    if (!order) {
        return ApiAnswer::Refused(AnswerWithData(PAYMENT_CREATION_ERROR, nullptr, order.Problem()));
    }
    const auto outcome = m_outcomes.Take("payment");
    const auto name = outcome ? outcome->name : std::string();
    if (name == "declined") {
        return ApiAnswer::Refused(AnswerWithData(PAYMENT_CREATION_ERROR, nullptr, PAYMENT_DECLINED));
    }
    order->userSn = admitted->user->userSn;
    order->requestId = Inspector::RequestId(request.Header(Inspector::REQUEST_ID_HEADER));
    order->refundOnConfirm = name == "refunded";
    if (name == "pending-confirmed" || name == "pending-cancelled") {
        order->settleLater = name == "pending-confirmed" ? PaymentStatus::Paid : PaymentStatus::Cancelled;
        order->settleDelayMs = outcome->delayMs;
    }
    const auto payment = m_state.AddPayment(std::move(*order));
    return {AnswerWithData(PAYMENT_SUCCESS,
                           Json{{"paymentId", payment.paymentId},
                                {"paymentStatus", static_cast<int>(payment.status)},
                                {"orderTime", payment.orderTime},
                                {"transactionUrl", m_baseUrl() + "/pay/" + payment.paymentId}},
                           "OK"),
            200,
            "payment " + payment.paymentId + " created: " + Pages::Amount(payment) + " for order " + payment.orderId};
}

HttpResponse PaymentRoutes::PaymentJson(const HttpRequest& request) const {
    const auto payment = m_state.Payment(request.captures.at(0));
    return payment ? JsonResponse(SandboxState::PaymentJson(*payment)) : NotFound();
}

HttpResponse PaymentRoutes::PaymentPage(const HttpRequest& request) const {
    const auto payment = m_state.Payment(request.captures.at(0));
    return payment ? HtmlResponse(Pages::PaymentPage(*payment, m_autoConfirm))
                   : HtmlResponse(Pages::NotFoundPage(), 404);
}

HttpResponse PaymentRoutes::ResultPage(const HttpRequest& request) const {
    const auto payment = m_state.Payment(request.captures.at(0));
    return payment ? HtmlResponse(Pages::ResultPage(*payment)) : HtmlResponse(Pages::NotFoundPage(), 404);
}

bool PaymentRoutes::SettleLater(const PaymentRecord& payment) {
    {
        std::lock_guard lock(m_laterMutex);
        if (!m_settlingLater.insert(payment.paymentId).second) {
            return false;  // confirmed twice: it settles once
        }
    }
    m_later(payment.settleDelayMs, [this, id = payment.paymentId, status = payment.settleLater] {
        {
            std::lock_guard lock(m_laterMutex);
            m_settlingLater.erase(id);
        }
        Finish(id, status);
    });
    return true;
}

void PaymentRoutes::Finish(const std::string& id, PaymentStatus status) {
    const auto settled = m_state.Settle(id, status);
    if (!settled || !settled->changed) {
        return;  // forgotten by a reset, or settled meanwhile
    }
    m_webhooks.Send(settled->payment);
    m_inspector.AddPlatform("pay",
                            "payment " + id + " " + Pages::StatusName(status) + ": " + Pages::Amount(settled->payment),
                            settled->payment.requestId);
}

HttpResponse PaymentRoutes::Settle(const HttpRequest& request, PaymentStatus status) {
    const auto& id = request.captures.at(0);
    if (status == PaymentStatus::Paid) {
        const auto payment = m_state.Payment(id);
        if (payment && payment->status == PaymentStatus::Pending && payment->settleLater != PaymentStatus::Pending) {
            if (SettleLater(*payment)) {
                m_inspector.AddPlatform("pay",
                                        "payment " + id + " confirmed by the player, pending for " +
                                            std::to_string(payment->settleDelayMs) + " ms",
                                        payment->requestId);
            }
            HttpResponse response;
            response.Redirect("/pay/" + id + "/result", 303);
            return response;
        }
    }
    const auto settled = m_state.Settle(id, status);
    if (!settled) {
        return HtmlResponse(Pages::NotFoundPage(), 404);
    }
    if (settled->changed) {
        m_inspector.AddPlatform(
            "pay", "payment " + id + " " + Pages::StatusName(status) + ": " + Pages::Amount(settled->payment),
            settled->payment.requestId);
        m_webhooks.Send(settled->payment);
        if (status == PaymentStatus::Paid && settled->payment.refundOnConfirm) {
            if (const auto refunded = m_state.Refund(id); refunded && refunded->changed) {
                m_inspector.AddPlatform("pay", "payment " + id + " refunded: " + Pages::Amount(refunded->payment),
                                        refunded->payment.requestId);
                m_webhooks.Send(refunded->payment);
            }
        }
    }
    HttpResponse response;
    response.Redirect("/pay/" + id + "/result", 303);
    return response;
}

}  // namespace Sandbox
