#pragma once

#include "sdk/Text.h"
#include "sdk/payment/PaymentItem.h"

#include <memory>
#include <string>

namespace Qavo::Sdk::Veyl::Payment {

// One purchase request from the game. A plain holder, shared as std::shared_ptr<PaymentData>:
// a result refers to the very request it answers. Serialised with its members in this order.
struct PaymentData {
    Text orderId;
    Text callbackUrl;
    Text message;
    Text currency;
    std::shared_ptr<PaymentItem> item;

    // A new random order identifier, the other members absent.
    PaymentData();
    // A new random order identifier.
    PaymentData(Text callbackUrl, Text message, std::shared_ptr<PaymentItem> item, Text currency);
    PaymentData(Text orderId, Text callbackUrl, Text message, std::shared_ptr<PaymentItem> item, Text currency);

    // A random (version 4) UUID in its 36-character lower-case form, from the kernel's
    // randomness. Throws Engine::Exception only if the system has no randomness to give.
    static std::string NewOrderId();

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("orderId", self.orderId);
        visit("callbackUrl", self.callbackUrl);
        visit("message", self.message);
        visit("currency", self.currency);
        visit("item", self.item);
    }
};

}  // namespace Qavo::Sdk::Veyl::Payment
