/*
 * Sets up the sandbox server, failure text and dead port that the end-to-end tests share.
 */
#include "E2eSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace E2e {

std::unique_ptr<Sandbox::SandboxServer> StartSandbox() {
    Sandbox::SandboxOptions options;
    options.staticMounts.push_back({"/e2e", SOURCE + "/tests/e2e/pages"});
    options.staticMounts.push_back({"/game", SOURCE + "/web"});
    return std::make_unique<Sandbox::SandboxServer>(options);
}

std::string Dump(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing leaves the port at 0, which makes bind pick a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    // Reads the chosen port back into address; without this the function would return 0.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The socket never listened, so connecting to its port is refused.
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace E2e
