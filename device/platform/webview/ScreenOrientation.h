/*
 * Names the screen orientations, with Unknown as the zero value.
 */
#pragma once

namespace Platform {

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

}  // namespace Platform
