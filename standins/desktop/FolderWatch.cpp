#include "desktop/FolderWatch.h"

#include <utility>

namespace Desktop {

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

FolderWatch::FolderWatch(std::filesystem::path root, std::function<void(const FolderChange&)> changed,
                         unsigned intervalMs)
    : m_root(std::move(root)), m_changed(std::move(changed)), m_last(FolderSnapshot::Take(m_root)) {
    m_timer.Reset(g_timeout_add(
        intervalMs,
        [](gpointer self) -> gboolean {
            static_cast<FolderWatch*>(self)->Look();
            return G_SOURCE_CONTINUE;
        },
        this));
}

FolderWatch::~FolderWatch() = default;

void FolderWatch::Look() {
    auto now = FolderSnapshot::Take(m_root);
    const auto change = now.ChangeSince(m_last);
    m_last = std::move(now);
    if (change) {
        m_changed(*change);
    }
}

}  // namespace Desktop
