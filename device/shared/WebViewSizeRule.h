#pragma once

#include <cstdint>

namespace Norvane_SDK {

// One rule of the zoom table: widths in (minWidth, maxWidth] get `zoom`.
struct WebViewSizeRule {
    std::int32_t minWidth = 0;     // exclusive
    std::int32_t maxWidth = 1920;  // inclusive
    float zoom = 1.0f;

    bool Matches(std::int32_t width) const { return minWidth < width && width <= maxWidth; }

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("minWidth", self.minWidth);
        visit("maxWidth", self.maxWidth);
        visit("zoom", self.zoom);
    }
};

}  // namespace Norvane_SDK
