#pragma once

#include <cstddef>
#include <string>

namespace Sandbox {

// Secrets and identifiers from the kernel's randomness source; never from a seeded generator,
// since tokens must not be guessable from earlier ones.
class RandomSource {
public:
    // `bytes` random bytes written as 2*bytes lower-case hex digits.
    static std::string Hex(std::size_t bytes);
    // A version-4 UUID, lower case, 8-4-4-4-12.
    static std::string Uuid();
};

}  // namespace Sandbox
