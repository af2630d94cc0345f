#pragma once

#include "engine/Object.h"
#include "engine/Resources.h"
#include "shared/FloatingButtonStyle.h"
#include "shared/SdkRuntimeMode.h"
#include "shared/WebViewSizeRule.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Norvane_SDK {

// The shared library's settings, authored as the engine's settings asset "NorvaneSDKSettings"
// and loaded the first time anyone asks. The asset's JSON storage form is keyed by the
// serialised field names:
//   {"zoomRules": [{"minWidth": 0, "maxWidth": 1920, "zoom": 1.0}],
//    "floatingButtonSprites": ["<image name>", ...],   // by index of FloatingButtonStyle
//    "_runtimeMode": 0 | 1, "_endpointUrl": "https://..."}
// A sprite name the app's images do not have reads as a missing sprite. The loaded object
// belongs to the engine runtime that loaded it and counts as destroyed when that runtime ends.
// Main thread only.
class SdkSettings final : public Engine::Object {
public:
    static constexpr std::string_view ASSET_NAME = "NorvaneSDKSettings";

    // The loaded settings; absent when no asset can be found (the next call tries again).
    // Throws Engine::Json::Error naming the asset when the asset is not a valid storage form.
    static Engine::Handle<SdkSettings> Instance();

    // Restores settings from the storage form; sprite names are resolved through `images`.
    static std::shared_ptr<SdkSettings> FromStorage(std::string_view json, const Engine::ResourceStore& images);

    SdkSettings() = default;

    // The sandbox endpoint; "" in production mode, whatever is stored.
    std::string GetEndpointUrl() const;
    SdkRuntimeMode GetRuntimeMode() const { return _runtimeMode; }
    // The zoom of the first rule matching the current screen width, else 1.0.
    float GetWebViewZoom() const;
    std::optional<Engine::ImageHandle> GetFloatingButtonSprite(FloatingButtonStyle style) const;

    std::vector<WebViewSizeRule> zoomRules;
    std::vector<std::optional<Engine::ImageHandle>> floatingButtonSprites;

private:
    class LoadedAssets;

    static Engine::Handle<SdkSettings> s_instance;

    SdkRuntimeMode _runtimeMode = SdkRuntimeMode::Production;
    std::string _endpointUrl;
};

}  // namespace Norvane_SDK
