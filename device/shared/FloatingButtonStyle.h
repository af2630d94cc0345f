#pragma once

#include <cstdint>
#include <string>

namespace Norvane_SDK {

// The floating button's looks; a style's number is its index in the sprite list.
enum class FloatingButtonStyle : std::int32_t {
    DARK_1 = 0,
    DARK_2 = 1,
    WHITE_1 = 2,
    WHITE_2 = 3,
};

// The enumerator name, or the decimal number when the value has none.
std::string ToString(FloatingButtonStyle style);

}  // namespace Norvane_SDK
