#pragma once

#include "platform/webview/webkitgtk/GLibSource.h"

#include <glib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Desktop {

// What a folder holds: every regular file below it with its size and modification time.
class FolderSnapshot {
public:
    static FolderSnapshot Take(const std::filesystem::path& root);

    // A file that was added, removed or changed since `before`, relative to the root; absent
    // when nothing changed.
    std::optional<std::string> ChangeSince(const FolderSnapshot& before) const;

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> m_files;
};

// Looks at a folder every `intervalMs` on the GLib main loop and reports the first changed file
// of each look. Polling needs no watch per subfolder, and an editor's burst of writes between two
// looks costs one reload.
class FolderWatch {
public:
    FolderWatch(std::filesystem::path root, std::function<void(const std::string& changed)> changed,
                unsigned intervalMs = 300);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

private:
    void Look();

    std::filesystem::path m_root;
    std::function<void(const std::string&)> m_changed;
    FolderSnapshot m_last;
    Platform::GLibSource m_timer;
};

}  // namespace Desktop
