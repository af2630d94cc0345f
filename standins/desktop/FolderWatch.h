#pragma once

#include "webkitgtk/GLibSource.h"

#include <glib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Desktop {

// One file that differs between two looks at a folder, relative to the root.
struct FolderChange {
    enum class Kind { Added, Changed, Removed };
    Kind kind = Kind::Changed;
    std::string path;

    // "added a/b.js", "changed index.html", "removed old.css".
    std::string Describe() const;
    bool operator==(const FolderChange&) const = default;
};

// What a folder holds: every regular file below it with its size and modification time.
class FolderSnapshot {
public:
    static FolderSnapshot Take(const std::filesystem::path& root);

    // A file that was added, removed or changed since `before`; absent when nothing changed.
    std::optional<FolderChange> ChangeSince(const FolderSnapshot& before) const;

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
    FolderWatch(std::filesystem::path root, std::function<void(const FolderChange& change)> changed,
                unsigned intervalMs = 300);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

private:
    void Look();

    std::filesystem::path m_root;
    std::function<void(const FolderChange&)> m_changed;
    FolderSnapshot m_last;
    Platform::GLibSource m_timer;
};

}  // namespace Desktop
