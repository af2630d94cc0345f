/*
 * Finds out which file below a folder changed by comparing snapshots, with file monitors used only
 * as the trigger. A monitor event starts a settle timer, and when it fires Look renews the
 * monitors, takes a new snapshot and compares it with m_last. Everything runs from main loop
 * callbacks that hold a plain pointer to the FolderWatch, which is why it cannot be copied.
 */
#include "desktop/FolderWatch.h"

#include "webkitgtk/GLibPtr.h"

#include <set>
#include <utility>

namespace Desktop {

// An error during the walk ends it and keeps the files read so far; a root that does not exist
// gives an empty snapshot.
FolderSnapshot FolderSnapshot::Take(const std::filesystem::path& root) {
    FolderSnapshot snapshot;
    std::error_code error;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(root, options, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::error_code statError;
        if (!it->is_regular_file(statError)) {
            continue;
        }
        Stamp stamp;
        stamp.size = it->file_size(statError);
        stamp.modified = it->last_write_time(statError);
        if (!statError) {
            snapshot.m_files[it->path().lexically_relative(root).generic_string()] = stamp;
        }
    }
    return snapshot;
}

std::string FolderChange::Describe() const {
    switch (kind) {
    case Kind::Added:
        return "added " + path;
    case Kind::Removed:
        return "removed " + path;
    case Kind::Changed:
        break;
    }
    return "changed " + path;
}

// Removals are looked for last, so renaming a.js to b.js is reported as "added b.js". Within each
// pass the first path in map order wins.
std::optional<FolderChange> FolderSnapshot::ChangeSince(const FolderSnapshot& before) const {
    for (const auto& [path, stamp] : m_files) {
        const auto old = before.m_files.find(path);
        if (old == before.m_files.end()) {
            return FolderChange{FolderChange::Kind::Added, path};
        }
        if (!(old->second == stamp)) {
            return FolderChange{FolderChange::Kind::Changed, path};
        }
    }
    for (const auto& [path, stamp] : before.m_files) {
        if (!m_files.count(path)) {
            return FolderChange{FolderChange::Kind::Removed, path};
        }
    }
    return std::nullopt;
}

void FolderWatch::MonitorRelease::operator()(GFileMonitor* monitor) const {
    g_signal_handlers_disconnect_matched(monitor, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, nullptr);
    g_file_monitor_cancel(monitor);
    g_object_unref(monitor);
}

// The first snapshot reads m_root, so m_root must stay declared before m_last. Files already
// present form the baseline and are not reported.
FolderWatch::FolderWatch(std::filesystem::path root, std::function<void(const FolderChange&)> changed,
                         unsigned settleMs)
    : m_root(std::move(root)),
      m_changed(std::move(changed)),
      m_settleMs(settleMs),
      m_last(FolderSnapshot::Take(m_root)) {
    WatchFolders();
}

FolderWatch::~FolderWatch() = default;

void FolderWatch::WatchFolders() {
    std::set<std::string> folders{m_root.string()};
    std::error_code error;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(m_root, options, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::error_code statError;
        // The walk does not descend into linked directories, so they get no monitor either.
        if (it->is_directory(statError) && !it->is_symlink(statError)) {
            folders.insert(it->path().string());
        }
    }
    std::erase_if(m_monitors, [&](const auto& entry) { return !folders.count(entry.first); });
    for (const auto& folder : folders) {
        if (m_monitors.count(folder)) {
            continue;
        }
        const Platform::GLibPtr<GFile> file(g_file_new_for_path(folder.c_str()));
        GFileMonitor* monitor = g_file_monitor_directory(file.get(), G_FILE_MONITOR_NONE, nullptr, nullptr);
        if (!monitor) {
            // A folder removed since the walk: the next look drops its files.
            continue;
        }
        g_signal_connect(monitor, "changed",
                         G_CALLBACK(+[](GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer self) {
                             static_cast<FolderWatch*>(self)->OnEvent();
                         }),
                         this);
        m_monitors.emplace(folder, Monitor(monitor));
    }
}

void FolderWatch::OnEvent() {
    // Later events do not extend the wait: with 100 ms, events at 0, 40 and 90 ms lead to one look
    // at about 100 ms.
    if (m_settle) {
        return;
    }
    m_settle.Reset(g_timeout_add(
        m_settleMs,
        [](gpointer self) -> gboolean {
            auto* watch = static_cast<FolderWatch*>(self);
            // Without this OnEvent would go on seeing a pending look and ignore all later events.
            watch->m_settle.Forget();
            watch->Look();
            return G_SOURCE_REMOVE;
        },
        this));
}

void FolderWatch::Look() {
    // Monitors come before the snapshot: a file made in a new folder in between is then in the
    // snapshot, and a later one raises an event.
    WatchFolders();
    auto now = FolderSnapshot::Take(m_root);
    const auto change = now.ChangeSince(m_last);
    // Replaced whole, so when several files changed only the first is reported and the others are
    // not brought up by the next look.
    m_last = std::move(now);
    if (change) {
        m_changed(*change);
    }
}

}  // namespace Desktop
