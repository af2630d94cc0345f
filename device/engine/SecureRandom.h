#pragma once

#include <cstddef>
#include <string>

namespace Engine {

// Bytes from the kernel's randomness source, for secrets and identifiers that must not be
// guessable from earlier ones: never from a seeded generator.
class SecureRandom {
public:
    // Fills `size` bytes; throws std::system_error when the kernel cannot give them.
    static void Fill(void* bytes, std::size_t size);
    // `bytes` random bytes written as 2*bytes lower-case hex digits.
    static std::string Hex(std::size_t bytes);
};

}  // namespace Engine
