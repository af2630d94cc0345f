#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace Engine {

// An image shipped with the app, referred to by name; drawing it is a host's concern.
struct ImageHandle {
    std::string name;
    bool operator==(const ImageHandle&) const = default;
};

// Text resources and settings assets shipped inside the app, by name. On the desktop they are
// files in a resource folder ("<name>.txt"/"<name>.json" for texts, "<name>.asset.json" for
// settings assets, images by file stem); tests put them in memory. A missing name reads as absent.
class ResourceStore {
public:
    void SetFolder(std::filesystem::path folder) { m_folder = std::move(folder); }
    const std::optional<std::filesystem::path>& Folder() const { return m_folder; }

    void AddText(const std::string& name, std::string text) { m_texts[name] = std::move(text); }
    void AddSettingsAsset(const std::string& name, std::string json) { m_assets[name] = std::move(json); }
    void AddImage(const std::string& name) { m_images[name] = ImageHandle{name}; }
    void Remove(const std::string& name);

    std::optional<std::string> LoadText(const std::string& name) const;
    // A settings asset in its JSON storage form.
    std::optional<std::string> LoadSettingsAsset(const std::string& name) const;
    std::optional<ImageHandle> LoadImage(const std::string& name) const;

private:
    std::optional<std::string> ReadFile(const std::string& fileName) const;

    std::optional<std::filesystem::path> m_folder;
    std::map<std::string, std::string> m_texts;
    std::map<std::string, std::string> m_assets;
    std::map<std::string, ImageHandle> m_images;
};

// Static access to the current runtime's resources.
class Resources {
public:
    static std::optional<std::string> LoadText(const std::string& name);
    static std::optional<std::string> LoadSettingsAsset(const std::string& name);
    static std::optional<ImageHandle> LoadImage(const std::string& name);
};

}  // namespace Engine
