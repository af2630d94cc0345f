/*
 * Looks up texts, settings assets and images by name, first in memory and then in the resource
 * folder if one is set, so an entry in memory hides a file of the same name. The static functions
 * forward to the current runtime's store.
 */
#include "engine/Resources.h"

#include "engine/Runtime.h"

#include <fstream>
#include <sstream>

namespace Engine {

// Affects only the entries in memory; a file of that name can still be found afterwards.
void ResourceStore::Remove(const std::string& name) {
    m_texts.erase(name);
    m_assets.erase(name);
    m_images.erase(name);
}

std::optional<std::string> ResourceStore::ReadFile(const std::string& fileName) const {
    if (!m_folder) {
        return std::nullopt;
    }
    // Names are resource names, never paths: a name cannot leave the resource folder.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
        fileName.starts_with('.')) {
        return std::nullopt;
    }
    std::ifstream file(*m_folder / fileName, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file gives an empty string, which differs from the absent value of a file that
    // cannot be opened.
    text << file.rdbuf();
    return text.str();
}

std::optional<std::string> ResourceStore::LoadText(const std::string& name) const {
    if (auto it = m_texts.find(name); it != m_texts.end()) {
        return it->second;
    }
    // The first match wins: "intro" tries "intro.txt", "intro.json", then "intro" itself, so a
    // full file name works too.
    for (const char* extension : {".txt", ".json", ""}) {
        if (auto text = ReadFile(name + extension)) {
            return text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ResourceStore::LoadSettingsAsset(const std::string& name) const {
    if (auto it = m_assets.find(name); it != m_assets.end()) {
        return it->second;
    }
    return ReadFile(name + ".asset.json");
}

std::optional<ImageHandle> ResourceStore::LoadImage(const std::string& name) const {
    if (auto it = m_images.find(name); it != m_images.end()) {
        return it->second;
    }
    for (const char* extension : {".png", ".jpg"}) {
        // The content is read only to learn whether the file opens; the handle keeps the name
        // without its extension.
        if (ReadFile(name + extension)) {
            return ImageHandle{name};
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    return Runtime::Current().Resources().LoadText(name);
}

std::optional<std::string> Resources::LoadSettingsAsset(const std::string& name) {
    return Runtime::Current().Resources().LoadSettingsAsset(name);
}

std::optional<ImageHandle> Resources::LoadImage(const std::string& name) {
    return Runtime::Current().Resources().LoadImage(name);
}

}  // namespace Engine
