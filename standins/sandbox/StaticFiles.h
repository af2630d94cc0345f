#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/HttpMessage.h"

namespace Sandbox {

// One directory served under a URL prefix, e.g. "/game" -> web/.
struct StaticMount {
    std::string prefix;
    std::filesystem::path directory;
};

// Serves files from mounted directories, and nothing outside them: ".." segments are refused
// and every path is resolved through its symlinks before it is checked against the root.
class StaticFiles {
public:
    struct Answer {
        int status = 404;  // 200, 403 or 404
        std::string contentType;
        std::string body;              // the refusal's text
        std::optional<FilePart> file;  // with 200: the whole file, read as it is sent
    };

    // Throws std::invalid_argument for a bad prefix or a directory that does not exist.
    explicit StaticFiles(const std::vector<StaticMount>& mounts);

    const std::vector<StaticMount>& Mounts() const { return m_mounts; }

    // `relative` is the decoded request path below the mount's prefix.
    Answer Serve(std::size_t mountIndex, std::string_view relative) const;

    static std::string ContentType(const std::filesystem::path& file);
    // "PREFIX=DIR" or "DIR" (mounted at "/").
    static StaticMount ParseMount(std::string_view option);

private:
    std::vector<StaticMount> m_mounts;  // longest prefix first; directories canonical
};

}  // namespace Sandbox
