#include "sandbox/StaticRoutes.h"

#include <utility>

namespace Sandbox {

HttpServer::Handler StaticRoutes::Find(const std::string& path) const {
    const auto& mounts = m_files.Mounts();
    for (std::size_t index = 0; index < mounts.size(); ++index) {
        const auto& prefix = mounts[index].prefix;
        const auto base = prefix == "/" ? std::string() : prefix;
        if (path.compare(0, base.size(), base) != 0 || (path.size() > base.size() && path[base.size()] != '/')) {
            continue;
        }
        const auto relative = path.substr(base.size());
        return [this, index, prefix, relative](const HttpRequest& request) {
            HttpResponse response;
            if (relative.empty()) {
                response.Redirect(prefix + "/", 302);
                return response;
            }
            auto answer = m_files.Serve(index, relative);
            response.status = answer.status;
            response.headers.emplace_back("Cache-Control", "no-cache");
            response.contentType = answer.contentType;
            response.body = std::move(answer.body);
            response.file = std::move(answer.file);
            if (response.status == 200) {
                response.headers.emplace_back("Accept-Ranges", "bytes");
                ApplyByteRange(request, response);
            }
            return response;
        };
    }
    return {};
}

}  // namespace Sandbox
