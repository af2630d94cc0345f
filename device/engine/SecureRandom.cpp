/*
 * Reads random bytes through the Linux getrandom call and can spell them as hex text.
 */
#include "engine/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace Engine {

void SecureRandom::Fill(void* bytes, std::size_t size) {
    auto* at = static_cast<unsigned char*>(bytes);
    std::size_t filled = 0;
    while (filled < size) {
        // A call may return fewer bytes than asked for, so each round continues behind those
        // already filled.
        const auto got = getrandom(at + filled, size - filled, 0);
        if (got < 0) {
            // A signal interrupted the call before it delivered anything; try again.
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
}

std::string SecureRandom::Hex(std::size_t bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::vector<unsigned char> random(bytes);
    Fill(random.data(), random.size());
    std::string text;
    text.reserve(bytes * 2);
    for (const auto byte : random) {
        // High half first: 0x3f becomes "3f".
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0f];
    }
    return text;
}

}  // namespace Engine
