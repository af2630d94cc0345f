#include "sdk/payment/PaymentItem.h"

#include <utility>

namespace Qavo::Sdk::Veyl::Payment {

PaymentItem::PaymentItem(Text itemId, Text itemName, double unitPrice, int quantity, Text imageUrl, Text description)
    : itemId(std::move(itemId)),
      itemName(std::move(itemName)),
      unitPrice(unitPrice),
      quantity(quantity),
      imageUrl(std::move(imageUrl)),
      description(std::move(description)) {}

}  // namespace Qavo::Sdk::Veyl::Payment
