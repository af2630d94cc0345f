#include "sdk/payment/PaymentData.h"

#include "engine/Exception.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <utility>

namespace Qavo::Sdk::Veyl::Payment {
namespace {

void FillRandom(std::byte* out, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(out + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Engine::Exception("No randomness for an order identifier: " +
                                    std::error_code(errno, std::generic_category()).message());
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace

std::string PaymentData::NewOrderId() {
    std::array<std::byte, 16> bytes{};
    FillRandom(bytes.data(), bytes.size());
    bytes[6] = (bytes[6] & std::byte{0x0f}) | std::byte{0x40};  // version 4
    bytes[8] = (bytes[8] & std::byte{0x3f}) | std::byte{0x80};  // RFC 4122 variant

    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        const auto value = std::to_integer<unsigned>(bytes[i]);
        text += HEX[value >> 4];
        text += HEX[value & 0x0f];
    }
    return text;
}

PaymentData::PaymentData() : orderId(NewOrderId()) {}

PaymentData::PaymentData(Text callbackUrl, Text message, std::shared_ptr<PaymentItem> item, Text currency)
    : PaymentData(NewOrderId(), std::move(callbackUrl), std::move(message), std::move(item), std::move(currency)) {}

PaymentData::PaymentData(Text orderId, Text callbackUrl, Text message, std::shared_ptr<PaymentItem> item, Text currency)
    : orderId(std::move(orderId)),
      callbackUrl(std::move(callbackUrl)),
      message(std::move(message)),
      currency(std::move(currency)),
      item(std::move(item)) {}

}  // namespace Qavo::Sdk::Veyl::Payment
