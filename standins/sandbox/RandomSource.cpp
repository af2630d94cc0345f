#include "sandbox/RandomSource.h"

#include "engine/SecureRandom.h"
#include "engine/TextEncoding.h"

namespace Sandbox {

std::string RandomSource::Hex(std::size_t bytes) {
    return Engine::SecureRandom::Hex(bytes);
}

std::string RandomSource::Uuid() {
    // The version and variant digits replace random ones: 4 and one of 8, 9, a, b.
    auto hex = Engine::SecureRandom::Hex(16);
    static constexpr char VARIANTS[] = "89ab";
    hex[12] = '4';
    hex[16] = VARIANTS[Engine::TextEncoding::HexValue(hex[16]) & 0x3];
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

}  // namespace Sandbox
