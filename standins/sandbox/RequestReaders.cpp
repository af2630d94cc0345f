/*
 * Turns the text of a request body into checked values, or into the message that refuses it.
 * ObjectBody comes first, since the other readers look members up in the object it yields.
 * ReadOrder fills a payment with the help of the small readers in the unnamed namespace, and
 * ReadFault fills a fault with two local lambdas. Checks stop at the first problem, so their order
 * decides which message a body with several problems gets. Nothing is kept between calls.
 */
#include "sandbox/RequestReaders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace Sandbox::RequestReaders {

namespace {

// Stops at the first member that fails, when earlier ones may already be written; ReadOrder then
// drops the whole record, so the half-filled texts go nowhere.
bool ReadOptionalTexts(const Json& object, std::initializer_list<std::pair<const char*, std::string*>> members) {
    for (const auto& [name, out] : members) {
        if (!JsonBody::OptionalText(object, name, *out)) {
            return false;
        }
    }
    return true;
}

Result<int> ReadQuantity(const Json& item) {
    const auto it = item.find("quantity");
    // A number written with a fraction, such as 2.0, is not an integer to the JSON library and is
    // refused here too.
    if (it == item.end() || !it->is_number_integer()) {
        return Result<int>::Fail(MALFORMED);
    }
    // The number is compared in its own 64-bit type, before any narrowing: 3000000000 is above
    // 2147483647 and counts as too large.
    const bool tooLarge = it->is_number_unsigned()
                              ? it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : it->get<std::int64_t>() > std::numeric_limits<int>::max();
    // Must come before the narrowing below: -3000000000 is not too large, yet cut to 32 bits it
    // would turn into the positive 1294967296.
    if (!it->is_number_unsigned() && it->get<std::int64_t>() <= 0) {
        return Result<int>::Fail("Quantity must be positive");
    }
    if (tooLarge) {
        return Result<int>::Fail("Quantity is too large");
    }
    const auto quantity = it->get<int>();
    // Zero can still arrive here, because a parsed 0 is unsigned and skips the signed check above.
    return quantity > 0 ? Result<int>::Ok(quantity) : Result<int>::Fail("Quantity must be positive");
}

Result<double> ReadUnitPrice(const Json& item) {
    const auto it = item.find("unitPrice");
    if (it == item.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
        return Result<double>::Fail("Unit price must be a number");
    }
    const auto unitPrice = it->get<double>();
    // Zero is accepted, so a free item is a valid order.
    return unitPrice < 0 ? Result<double>::Fail("Unit price must not be negative") : Result<double>::Ok(unitPrice);
}

}  // namespace

Result<Json> ObjectBody(const std::string& body) {
    auto json = JsonBody::Parse(body);
    // An array or a bare number is valid JSON but is refused as well, because the readers need an
    // object to find members in.
    if (!json || !json->is_object()) {
        return Result<Json>::Fail(MALFORMED);
    }
    return json;
}

std::string TextMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    // A member of the wrong type looks just like an absent one, so the caller's own check has to
    // refuse it: a currency of 5 becomes "" and then fails IsCurrencyCode.
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsCurrencyCode(const std::string& code) {
    // Checks the form only, not whether the currency exists: "USD" and "XYZ" pass, "usd" and "US"
    // do not.
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

Result<std::string> ReadUser(const Json& body) {
    std::string user;
    // The limit counts bytes, not characters: 64 plain letters fit, while 33 letters of two UTF-8
    // bytes each make 66 and are refused.
    if (!JsonBody::OptionalText(body, "user", user) || user.size() > MAX_USER_NAME ||
        JsonBody::HasControlCharacter(user)) {
        return Result<std::string>::Fail("Invalid user");
    }
    return Result<std::string>::Ok(std::move(user));
}

// Fills a local record step by step and hands it out only when every check has passed. A body with
// neither an order id nor an item is answered "Order id is required", as that check runs first.
Result<PaymentRecord> ReadOrder(const Json& body) {
    using Reading = Result<PaymentRecord>;
    PaymentRecord payment;
    auto& item = payment.item;
    const auto orderId = body.find("orderId");
    if (orderId == body.end() || !orderId->is_string() || orderId->get<std::string>().empty()) {
        return Reading::Fail("Order id is required");
    }
    payment.orderId = orderId->get<std::string>();
    if (JsonBody::HasControlCharacter(payment.orderId)) {
        return Reading::Fail("Invalid order id");
    }
    const auto itemJson = body.find("item");
    const auto hideLogo = body.find("hideLogo");
    // A null hideLogo counts as left out and ends up false; any other value that is not a boolean
    // refuses the order.
    const bool hideLogoOk = hideLogo == body.end() || hideLogo->is_null() || hideLogo->is_boolean();
    // The order of the conditions matters: itemJson is dereferenced only once it is known to exist
    // and to be an object, and the control character checks need the texts that ReadOptionalTexts
    // has just written.
    if (itemJson == body.end() || !itemJson->is_object() || !hideLogoOk ||
        !ReadOptionalTexts(body, {{"callbackUrl", &payment.callbackUrl},
                                  {"message", &payment.message},
                                  {"languageCode", &payment.languageCode}}) ||
        !ReadOptionalTexts(*itemJson, {{"itemId", &item.itemId},
                                       {"itemName", &item.itemName},
                                       {"imageUrl", &item.imageUrl},
                                       {"description", &item.description}}) ||
        JsonBody::HasControlCharacter(item.itemId) || JsonBody::HasControlCharacter(item.itemName) ||
        JsonBody::HasControlCharacter(payment.callbackUrl)) {
        return Reading::Fail(MALFORMED);
    }
    payment.hideLogo = hideLogo != body.end() && hideLogo->is_boolean() && hideLogo->get<bool>();
    const auto unitPrice = ReadUnitPrice(*itemJson);
    if (!unitPrice) {
        return Reading::Fail(unitPrice.Problem());
    }
    item.unitPrice = *unitPrice;
    const auto quantity = ReadQuantity(*itemJson);
    if (!quantity) {
        return Reading::Fail(quantity.Problem());
    }
    item.quantity = *quantity;
    // Price and quantity can each be valid while their product is not: 1e308 times 10 overflows a
    // double to infinity.
    if (!std::isfinite(item.unitPrice * item.quantity)) {
        return Reading::Fail("Amount is too large");
    }
    payment.currency = TextMember(body, "currency");
    if (!IsCurrencyCode(payment.currency)) {
        return Reading::Fail("Invalid currency code");
    }
    return Reading::Ok(std::move(payment));
}

Result<std::pair<std::string, Fault>> ReadFault(const Json& body) {
    using Reading = Result<std::pair<std::string, Fault>>;
    const auto endpoint = TextMember(body, "endpoint");
    if (!Fault::IsEndpoint(endpoint)) {
        return Reading::Fail("Unknown endpoint");
    }
    Fault fault;
    // Returns false only for a value that is present and unusable. An absent or null member is a
    // success that leaves `out` alone, which is how the defaults of Fault survive.
    const auto readInt = [&body](const char* name, int& out) {
        const auto it = body.find(name);
        if (it == body.end() || it->is_null()) {
            return true;
        }
        if (!it->is_number_integer() || *it < std::numeric_limits<int>::min() ||
            *it > std::numeric_limits<int>::max()) {
            return false;
        }
        out = it->get<int>();
        return true;
    };
    const auto readBool = [&body](const char* name, bool& out) {
        const auto it = body.find(name);
        if (it == body.end() || it->is_null()) {
            return true;
        }
        if (!it->is_boolean()) {
            return false;
        }
        out = it->get<bool>();
        return true;
    };
    if (!readInt("delayMs", fault.delayMs) || !readInt("status", fault.status) ||
        !readBool("malformed", fault.malformed) || !readBool("drop", fault.drop)) {
        return Reading::Fail(MALFORMED);
    }
    // The types are right by now; this asks the fault itself whether its values are acceptable,
    // the same check that faults set by the embedding code go through.
    if (auto problem = fault.Problem(); !problem.empty()) {
        return Reading::Fail(std::move(problem));
    }
    return Reading::Ok({endpoint, fault});
}

}  // namespace Sandbox::RequestReaders
