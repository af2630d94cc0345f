#pragma once

#include "sdk/Text.h"

namespace Qavo::Sdk::Veyl::Payment {

// The article being bought, as the game describes it. A plain holder, shared as
// std::shared_ptr<PaymentItem>; serialised with its members in this order.
struct PaymentItem {
    Text itemId;
    Text itemName;
    double unitPrice = 0.0;
    int quantity = 0;
    Text imageUrl;
    Text description;

    PaymentItem() = default;
    PaymentItem(Text itemId, Text itemName, double unitPrice, int quantity, Text imageUrl, Text description);

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("itemId", self.itemId);
        visit("itemName", self.itemName);
        visit("unitPrice", self.unitPrice);
        visit("quantity", self.quantity);
        visit("imageUrl", self.imageUrl);
        visit("description", self.description);
    }
};

}  // namespace Qavo::Sdk::Veyl::Payment
