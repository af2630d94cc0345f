#pragma once

#include "webkitgtk/GLibSource.h"

#include <gio/gio.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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

// Reports the first changed file below a folder on the GLib main loop. A file monitor on each
// folder says that something moved, so a quiet folder costs nothing; a look at the whole tree
// `settleMs` after the first event says what, so an editor's burst of writes costs one reload
// and a change the monitors miss (a folder made and filled before it is watched) is still seen.
class FolderWatch {
public:
    FolderWatch(std::filesystem::path root, std::function<void(const FolderChange& change)> changed,
                unsigned settleMs = 100);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

private:
    struct MonitorRelease {
        void operator()(GFileMonitor* monitor) const;
    };
    using Monitor = std::unique_ptr<GFileMonitor, MonitorRelease>;

    // Watches every folder below the root that is not watched yet, and lets go of those gone.
    void WatchFolders();
    void OnEvent();
    void Look();

    std::filesystem::path m_root;
    std::function<void(const FolderChange&)> m_changed;
    unsigned m_settleMs;
    FolderSnapshot m_last;
    std::map<std::string, Monitor> m_monitors;
    // Declared last: removed first, so a pending look never finds the members above gone.
    Platform::GLibSource m_settle;
};

}  // namespace Desktop
