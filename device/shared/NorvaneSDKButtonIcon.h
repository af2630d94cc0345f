#pragma once

#include <cstdint>

namespace Norvane_SDK {

// The floating button's icons, declared beside the settings for hosts that name them.
enum class NorvaneSDKButtonIcon : std::int32_t {
    NORVANE_ICON_DARK_1 = 0,
    NORVANE_ICON_DARK_2 = 1,
    NORVANE_ICON_WHITE_1 = 2,
    NORVANE_ICON_WHITE_2 = 3,
};

}  // namespace Norvane_SDK
