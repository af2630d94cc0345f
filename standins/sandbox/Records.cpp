#include "sandbox/Records.h"

#include <cstdio>
#include <set>

namespace Sandbox {

std::string AmountText(double amount, const std::string& currency) {
    static const std::set<std::string> NO_MINOR_UNIT = {"BIF", "CLP", "DJF", "GNF", "ISK", "JPY", "KMF", "KRW",
                                                        "PYG", "RWF", "UGX", "VND", "VUV", "XAF", "XOF", "XPF"};
    char text[64];
    std::snprintf(text, sizeof text, NO_MINOR_UNIT.count(currency) > 0 ? "%.0f" : "%.2f", amount);
    return text;
}

std::string TotalText(const PaymentRecord& payment) {
    return AmountText(payment.item.unitPrice * payment.item.quantity, payment.currency);
}

}  // namespace Sandbox
