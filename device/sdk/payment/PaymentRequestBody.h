#pragma once

#include "sdk/Text.h"
#include "sdk/dataanalyst/DataAnalystConfig.h"
#include "sdk/payment/PaymentData.h"
#include "sdk/payment/PaymentItem.h"

#include <memory>

namespace Qavo::Sdk::Veyl::Payment {

// The JSON body of a payment-creation request, written with its members in this order. On
// Android the platform's SDK builds its own request from the PaymentData; this is the form for
// a client that talks to the platform's API itself.
struct PaymentRequestBody {
    Text orderId;
    Text callbackUrl;
    Text message;
    Text currency;
    Text merchantId;
    Text serviceId;
    Text utm_source;
    Text utm_medium;
    Text applicationUrl;
    Text hideLogo;  // "true" or "false"
    Text sdkVersion;
    std::shared_ptr<PaymentItem> item;
    DataAnalyst::DataAnalystConfig dataAnalystConfig;

    // Throws Engine::ArgumentException for an absent paymentData.
    PaymentRequestBody(const std::shared_ptr<PaymentData>& paymentData, DataAnalyst::DataAnalystConfig dataAnalystConfig,
                       Text merchantId, Text serviceId, Text utmSource, Text utmMedium, Text applicationUrl,
                       bool hideLogo, Text sdkVersion);

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("orderId", self.orderId);
        visit("callbackUrl", self.callbackUrl);
        visit("message", self.message);
        visit("currency", self.currency);
        visit("merchantId", self.merchantId);
        visit("serviceId", self.serviceId);
        visit("utm_source", self.utm_source);
        visit("utm_medium", self.utm_medium);
        visit("applicationUrl", self.applicationUrl);
        visit("hideLogo", self.hideLogo);
        visit("sdkVersion", self.sdkVersion);
        visit("item", self.item);
        visit("dataAnalystConfig", self.dataAnalystConfig);
    }
};

}  // namespace Qavo::Sdk::Veyl::Payment
