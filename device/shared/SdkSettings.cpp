#include "shared/SdkSettings.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

#include <utility>

namespace Norvane_SDK {

// Settings objects loaded by one runtime; they are destroyed with it, so a later runtime
// (the next test, a restarted engine) loads its own.
class SdkSettings::LoadedAssets {
public:
    explicit LoadedAssets(Engine::Runtime& /*runtime*/) {}
    LoadedAssets(const LoadedAssets&) = delete;
    LoadedAssets& operator=(const LoadedAssets&) = delete;
    ~LoadedAssets() {
        for (const auto& settings : m_loaded) {
            settings->MarkDestroyed();
        }
    }
    void Keep(std::shared_ptr<SdkSettings> settings) { m_loaded.push_back(std::move(settings)); }

private:
    std::vector<std::shared_ptr<SdkSettings>> m_loaded;
};

Engine::Handle<SdkSettings> SdkSettings::s_instance;

namespace {

// The asset as stored: sprites by image name.
struct Storage {
    std::vector<WebViewSizeRule> zoomRules;
    std::vector<std::optional<std::string>> floatingButtonSprites;
    SdkRuntimeMode _runtimeMode = SdkRuntimeMode::Production;
    std::string _endpointUrl;

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("zoomRules", self.zoomRules);
        visit("floatingButtonSprites", self.floatingButtonSprites);
        visit("_runtimeMode", self._runtimeMode);
        visit("_endpointUrl", self._endpointUrl);
    }
};

}  // namespace

std::shared_ptr<SdkSettings> SdkSettings::FromStorage(std::string_view json, const Engine::ResourceStore& images) {
    Storage stored;
    try {
        stored = Engine::Json::Read<Storage>(json);
    } catch (const std::exception& e) {
        throw Engine::Json::Error("Settings asset \"" + std::string(ASSET_NAME) + "\" is invalid: " + e.what());
    }
    auto settings = std::make_shared<SdkSettings>();
    settings->zoomRules = std::move(stored.zoomRules);
    for (const auto& name : stored.floatingButtonSprites) {
        settings->floatingButtonSprites.push_back(name ? images.LoadImage(*name) : std::nullopt);
    }
    settings->_runtimeMode = stored._runtimeMode;
    settings->_endpointUrl = std::move(stored._endpointUrl);
    return settings;
}

Engine::Handle<SdkSettings> SdkSettings::Instance() {
    if (!s_instance) {
        auto& runtime = Engine::Runtime::Current();
        s_instance.Reset();
        if (auto json = runtime.Resources().LoadSettingsAsset(std::string(ASSET_NAME))) {
            auto settings = FromStorage(*json, runtime.Resources());
            runtime.Service<LoadedAssets>().Keep(settings);
            s_instance = Engine::Handle<SdkSettings>(std::move(settings));
        }
    }
    return s_instance;
}

std::string SdkSettings::GetEndpointUrl() const {
    return _runtimeMode == SdkRuntimeMode::Sandbox ? _endpointUrl : std::string();
}

float SdkSettings::GetWebViewZoom() const {
    const int width = Engine::Screen::Width();
    for (const auto& rule : zoomRules) {
        if (rule.Matches(width)) {
            return rule.zoom;
        }
    }
    return 1.0f;
}

std::optional<Engine::ImageHandle> SdkSettings::GetFloatingButtonSprite(FloatingButtonStyle style) const {
    if (floatingButtonSprites.empty()) {
        Engine::Log::Error(
            "Sprite list 'floatingButtonSprites' is null or empty. Please assign sprites in the inspector.");
        return std::nullopt;
    }
    const auto index = static_cast<std::int32_t>(style);
    if (index >= 0 && static_cast<std::size_t>(index) < floatingButtonSprites.size()) {
        return floatingButtonSprites[static_cast<std::size_t>(index)];
    }
    Engine::Log::Error("Index out of range: style=" + ToString(style) + " (value=" + std::to_string(index) +
                       "), but floatingButtonSprites.Count = " + std::to_string(floatingButtonSprites.size()) +
                       ". Returning default sprite (index 0).");
    return floatingButtonSprites.front();
}

}  // namespace Norvane_SDK
