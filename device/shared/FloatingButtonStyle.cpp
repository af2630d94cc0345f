#include "shared/FloatingButtonStyle.h"

namespace Norvane_SDK {

std::string ToString(FloatingButtonStyle style) {
    switch (style) {
    case FloatingButtonStyle::DARK_1:
        return "DARK_1";
    case FloatingButtonStyle::DARK_2:
        return "DARK_2";
    case FloatingButtonStyle::WHITE_1:
        return "WHITE_1";
    case FloatingButtonStyle::WHITE_2:
        return "WHITE_2";
    }
    return std::to_string(static_cast<std::int32_t>(style));
}

}  // namespace Norvane_SDK
