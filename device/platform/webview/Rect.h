#pragma once

namespace Platform {

// A view's frame in screen pixels, origin at the top left.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const Rect&) const = default;
};

}  // namespace Platform
