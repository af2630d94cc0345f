#pragma once

#include <string_view>

namespace Qavo::Sdk::Veyl {

// The platform's name: it names the SDK's scene object and, in lower case, the config
// resource and the deep-link scheme.
inline constexpr std::string_view SDK_PLATFORM_NAME = "Qavo";
// The SDK root's scene object; the same text in brackets opens the SDK's own log lines.
inline constexpr std::string_view SDK_OBJECT_NAME = "QavoVeylSDK";

}  // namespace Qavo::Sdk::Veyl
