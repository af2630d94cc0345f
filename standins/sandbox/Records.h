#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Sandbox {

// What the sandbox keeps about users and payments. Tokens are not part of any record: they
// live only in the state's token table, so nothing that shows records can show a token.

struct UserRecord {
    std::string name;
    std::string userSn;
    std::string uuid;
    int signedInTokens = 0;
};

struct SignInRecord {
    std::string token;
    std::string userSn;
    std::string uuid;
    bool newUser = false;
};

enum class PaymentStatus : int { Pending = 0, Paid = 1, Cancelled = 2, Refunded = 3 };

struct PaymentItemRecord {
    std::string itemId;
    std::string itemName;
    double unitPrice = 0;
    int quantity = 0;
    std::string imageUrl;
    std::string description;
};

struct PaymentRecord {
    std::string paymentId;
    PaymentStatus status = PaymentStatus::Pending;
    std::int64_t orderTime = 0;
    std::string userSn;
    std::string orderId;
    std::string callbackUrl;
    std::string message;
    std::string currency;
    std::string languageCode;
    bool hideLogo = false;
    PaymentItemRecord item;
    bool refundOnConfirm = false;  // the outcome "refunded": once confirmed, refunded at once
    // The outcomes "pending-...": a confirmed payment stays pending, then becomes this.
    PaymentStatus settleLater = PaymentStatus::Pending;
    int settleDelayMs = 0;
    // The page message whose request created it: what happens to it later is shown under that message.
    std::optional<std::uint64_t> requestId;
};

// An amount in a currency's minor unit: "0.99" (USD), "120" (JPY, which has none).
std::string AmountText(double amount, const std::string& currency);
// The payment's total, as AmountText.
std::string TotalText(const PaymentRecord& payment);

}  // namespace Sandbox
