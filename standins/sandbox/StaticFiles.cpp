#include "sandbox/StaticFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>

namespace Sandbox {

namespace fs = std::filesystem;

namespace {

bool IsPrefixChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '/';
}

void CheckPrefix(const std::string& prefix) {
    const bool wellFormed = !prefix.empty() && prefix.front() == '/' && (prefix.size() == 1 || prefix.back() != '/') &&
                            std::all_of(prefix.begin(), prefix.end(), IsPrefixChar) &&
                            prefix.find("//") == std::string::npos && prefix.find("/.") == std::string::npos;
    if (!wellFormed) {
        throw std::invalid_argument("Invalid static prefix: " + prefix);
    }
}

// Whether `path` is `root` or lies below it, compared by whole components.
bool IsWithin(const fs::path& path, const fs::path& root) {
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

StaticFiles::Answer Refused(int status) {
    return {status, "text/plain; charset=utf-8", status == 403 ? "Forbidden" : "Not found", {}};
}

}  // namespace

StaticFiles::StaticFiles(const std::vector<StaticMount>& mounts) {
    for (const auto& mount : mounts) {
        CheckPrefix(mount.prefix);
        std::error_code error;
        auto root = fs::canonical(mount.directory, error);
        if (error || !fs::is_directory(root)) {
            throw std::invalid_argument("Static directory does not exist: " + mount.directory.string());
        }
        m_mounts.push_back({mount.prefix, std::move(root)});
    }
    std::stable_sort(m_mounts.begin(), m_mounts.end(),
                     [](const StaticMount& a, const StaticMount& b) { return a.prefix.size() > b.prefix.size(); });
}

StaticFiles::Answer StaticFiles::Serve(std::size_t mountIndex, std::string_view relative) const {
    const auto& root = m_mounts.at(mountIndex).directory;
    fs::path target = root;
    while (!relative.empty()) {
        const auto slash = relative.find('/');
        const auto segment = relative.substr(0, slash);
        relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
        if (segment.empty() || segment == ".") {
            continue;
        }
        if (segment == ".." || segment.find('\0') != std::string_view::npos ||
            segment.find('\\') != std::string_view::npos) {
            return Refused(403);
        }
        target /= std::string(segment);
    }
    std::error_code error;
    auto resolved = fs::canonical(target, error);
    if (error) {
        return Refused(404);
    }
    if (!IsWithin(resolved, root)) {
        return Refused(403);  // a symlink that leads out of the root
    }
    if (fs::is_directory(resolved, error)) {
        resolved /= "index.html";
        if (!fs::is_regular_file(resolved, error)) {
            return Refused(404);
        }
    }
    if (!fs::is_regular_file(resolved, error)) {
        return Refused(404);
    }
    const auto size = fs::file_size(resolved, error);
    if (error || !std::ifstream(resolved, std::ios::binary)) {
        return Refused(404);
    }
    return {200, ContentType(resolved), {}, FilePart{resolved.string(), 0, size, size}};
}

std::string StaticFiles::ContentType(const fs::path& file) {
    static const std::map<std::string, std::string> TYPES = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".xml", "application/xml"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".wasm", "application/wasm"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".mp4", "video/mp4"},
        {".webm", "video/webm"},
    };
    auto extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto it = TYPES.find(extension);
    return it == TYPES.end() ? "application/octet-stream" : it->second;
}

StaticMount StaticFiles::ParseMount(std::string_view option) {
    const auto equals = option.find('=');
    if (equals == std::string_view::npos) {
        return {"/", fs::path(std::string(option))};
    }
    return {std::string(option.substr(0, equals)), fs::path(std::string(option.substr(equals + 1)))};
}

}  // namespace Sandbox
