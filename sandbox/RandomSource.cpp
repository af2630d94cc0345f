/*
 * Turns bytes from the kernel's random source into lower-case hex text or a version 4 UUID, and
 * throws when the kernel reports an error other than an interruption.
 */
#include "sandbox/RandomSource.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace Sandbox {

namespace {

std::vector<unsigned char> RandomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    std::size_t filled = 0;
    while (filled < count) {
        // getrandom may give fewer bytes than asked for, or be interrupted by a signal before
        // giving any, so the loop asks for the rest; with a count of 0 it does not run.
        const auto got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

std::string ToHex(const std::vector<unsigned char>& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const auto byte : bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0f];
    }
    return text;
}

}  // namespace

std::string RandomSource::Hex(std::size_t bytes) {
    return ToHex(RandomBytes(bytes));
}

std::string RandomSource::Uuid() {
    auto bytes = RandomBytes(16);
    // Only the top bits are replaced: 0xab becomes 0x4b here, and 0xff becomes 0xbf on the next
    // line.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    const auto hex = ToHex(bytes);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

}  // namespace Sandbox
