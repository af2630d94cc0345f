#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>

namespace SandboxTest {

// A plain TCP connection to the sandbox, for requests no HTTP client would send.
class RawConnection {
public:
    // `receiveBuffer` > 0: the socket's receive buffer, as a client that reads slowly sets it.
    explicit RawConnection(int port, int receiveBuffer = 0) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) {
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(m_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return m_connected; }

    // False once the server has closed or reset the connection.
    bool Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const auto n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Everything until the server closes, or until `timeoutMs` passes without a byte.
    std::string ReadAll(int timeoutMs = 5000) {
        while (ReadMore(timeoutMs)) {
        }
        return std::exchange(m_read, std::string());
    }

    // Reads until `marker` has arrived (or the connection ends, or `timeoutMs` passes quietly).
    std::string ReadUntil(const std::string& marker, int timeoutMs = 5000) {
        while (m_read.find(marker) == std::string::npos && ReadMore(timeoutMs)) {
        }
        return m_read;
    }

    // True when the server ended the connection within `timeoutMs`.
    bool ClosedByServer(int timeoutMs) {
        ReadAll(timeoutMs);
        return m_closed;
    }

private:
    // One read of what has arrived; false once the connection ended or nothing came in time.
    bool ReadMore(int timeoutMs) {
        pollfd readable{m_fd, POLLIN, 0};
        if (poll(&readable, 1, timeoutMs) <= 0) {
            return false;
        }
        char buffer[65536];
        const auto n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        m_read.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
    std::string m_read;
};

// The status code of the first answer in `text`, or 0.
inline int StatusOf(const std::string& text) {
    return text.rfind("HTTP/1.1 ", 0) == 0 && text.size() >= 12 ? std::stoi(text.substr(9, 3)) : 0;
}

inline std::string BodyOf(const std::string& text) {
    const auto end = text.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : text.substr(end + 4);
}

}  // namespace SandboxTest
