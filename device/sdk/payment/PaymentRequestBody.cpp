#include "sdk/payment/PaymentRequestBody.h"

#include "engine/Exception.h"

#include <utility>

namespace Qavo::Sdk::Veyl::Payment {

PaymentRequestBody::PaymentRequestBody(const std::shared_ptr<PaymentData>& paymentData,
                                       DataAnalyst::DataAnalystConfig dataAnalystConfig, Text merchantId,
                                       Text serviceId, Text utmSource, Text utmMedium, Text applicationUrl,
                                       bool hideLogo, Text sdkVersion)
    : merchantId(std::move(merchantId)),
      serviceId(std::move(serviceId)),
      utm_source(std::move(utmSource)),
      utm_medium(std::move(utmMedium)),
      applicationUrl(std::move(applicationUrl)),
      hideLogo(hideLogo ? "true" : "false"),
      sdkVersion(std::move(sdkVersion)),
      dataAnalystConfig(std::move(dataAnalystConfig)) {
    if (!paymentData) {
        throw Engine::ArgumentException("PaymentRequestBody needs the payment data.");
    }
    orderId = paymentData->orderId;
    callbackUrl = paymentData->callbackUrl;
    message = paymentData->message;
    currency = paymentData->currency;
    item = paymentData->item;
}

}  // namespace Qavo::Sdk::Veyl::Payment
