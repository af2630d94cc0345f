#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sandbox {

// What the sandbox accepts from a client before it refuses: the limits of a server that must
// stay up for everyone else on the machine.
struct HttpLimits {
    std::size_t maxRequestLine = 8192;   // longer: 414
    std::size_t maxHeaderBytes = 16384;  // all header lines together; more: 431
    std::size_t maxHeaderCount = 64;     // more: 431
    std::size_t maxBodyBytes = 1 << 20;  // however framed; more: 413
    int headerTimeoutMs = 10000;         // from the first byte of a request to the end of its headers
    int bodyTimeoutMs = 30000;           // from the end of the headers to the end of the body
    int idleTimeoutMs = 5000;            // a kept-alive connection without a request
    int writeTimeoutMs = 30000;          // an answer the client does not read
    int maxConnections = 1024;
    int maxConnectionsPerClient = 256;  // by peer address
    int maxStreams = 16;                // open event streams
    // Answers held in memory while they are written, all connections together; past it the
    // writer that has made the least progress is closed. Files are read from disk as they go.
    std::size_t maxAnswerBytes = 64 << 20;
};

struct HttpRequest {
    std::string method;  // as sent; HEAD is answered as GET without a body
    std::string target;  // as sent: path and query
    std::string path;    // percent-decoded, without the query
    std::string query;
    bool http10 = false;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string peer;                   // the client's address
    std::vector<std::string> captures;  // the route's {id} segments

    // The header's value, or "" when absent; several of the same name are joined by ", ".
    std::string Header(std::string_view lowerCaseName) const;
    bool HasHeader(std::string_view lowerCaseName) const;
};

// An event stream's start: `Since(seq)` gives the frames after `seq`, then the server sends
// every frame broadcast later with a higher sequence number.
struct EventStreamStart {
    std::uint64_t after = 0;
    std::function<std::vector<std::pair<std::uint64_t, std::string>>(std::uint64_t after)> since;
};

// A file sent from disk in place of a body: `length` bytes from `offset` of a file of `size`.
struct FilePart {
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint64_t size = 0;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<FilePart> file;  // sent instead of `body`
    bool drop = false;             // close the connection without an answer
    std::shared_ptr<EventStreamStart> stream;

    void Redirect(const std::string& location, int redirectStatus);
};

std::string_view ReasonPhrase(int status);

// Applies one `Range: bytes=..` to a complete answer (its body or its file): a single satisfiable range gives 206 with
// that part, an unsatisfiable one 416, anything else (several ranges, other units, malformed)
// leaves the whole answer, as a server may ignore a range.
void ApplyByteRange(const HttpRequest& request, HttpResponse& response);

}  // namespace Sandbox
