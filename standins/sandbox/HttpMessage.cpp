/*
 * Provides header lookup, redirects, reason phrases and byte ranges for the request and response
 * types. ApplyByteRange rewrites a finished 200 answer in place, either cutting its body or
 * narrowing the part of the file to be sent.
 */
#include "sandbox/HttpMessage.h"

#include <charconv>

namespace Sandbox {

// Names are compared exactly, so the caller must pass the name in lower case, as the request
// stores it.
std::string HttpRequest::Header(std::string_view lowerCaseName) const {
    std::string value;
    bool found = false;
    for (const auto& [name, text] : headers) {
        if (name == lowerCaseName) {
            // `found` decides on the separator, not an empty `value`, so a first header with an
            // empty text still counts: "" and "x" give ", x".
            value += found ? ", " + text : text;
            found = true;
        }
    }
    return value;
}

bool HttpRequest::HasHeader(std::string_view lowerCaseName) const {
    for (const auto& header : headers) {
        if (header.first == lowerCaseName) {
            return true;
        }
    }
    return false;
}

void HttpResponse::Redirect(const std::string& location, int redirectStatus) {
    status = redirectStatus;
    headers.emplace_back("Location", location);
}

std::string_view ReasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        break;
    }
    // Other statuses get a phrase by their class: 204 gives "OK", 307 "Redirect", 429 "Client
    // Error" and 502 "Server Error".
    return status < 300 ? "OK" : status < 400 ? "Redirect" : status < 500 ? "Client Error" : "Server Error";
}

namespace {

// Accepts digits only: a sign, a space, trailing text or a number beyond 64 bits gives false.
bool ParseOffset(std::string_view text, std::uint64_t& out) {
    if (text.empty()) {
        return false;
    }
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

void ApplyByteRange(const HttpRequest& request, HttpResponse& response) {
    const auto header = request.Header("range");
    constexpr std::string_view UNIT = "bytes=";
    // Repeated Range headers arrive joined by a comma, so the comma test covers them as well as a
    // list of ranges.
    if (response.status != 200 || header.rfind(UNIT, 0) != 0 || header.find(',') != std::string::npos) {
        return;
    }
    const std::string_view range = std::string_view(header).substr(UNIT.size());
    const auto dash = range.find('-');
    if (dash == std::string_view::npos) {
        return;
    }
    const auto size = response.file ? response.file->size : static_cast<std::uint64_t>(response.body.size());
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    const auto from = range.substr(0, dash);
    const auto to = range.substr(dash + 1);
    if (from.empty()) {  // the last N bytes
        std::uint64_t count = 0;
        if (!ParseOffset(to, count)) {
            return;
        }
        if (count == 0 || size == 0) {
            // Setting `first` to the size sends this case to the 416 branch below.
            first = size;  // unsatisfiable
        } else {
            // For "bytes=-200" of 1000 bytes this gives 800 to 999. A count of the size or more
            // takes everything, which also keeps the unsigned subtraction from wrapping.
            first = count >= size ? 0 : size - count;
            last = size - 1;
        }
    } else {
        if (!ParseOffset(from, first) || (!to.empty() && !ParseOffset(to, last))) {
            return;
        }
        // An open or too large end stops at the last byte: "bytes=900-2000" of 1000 bytes becomes
        // 900 to 999. An empty answer is kept apart because size - 1 would wrap.
        if (to.empty() || last >= size) {
            last = size == 0 ? 0 : size - 1;
        }
        if (!to.empty() && last < first && first < size) {
            return;  // a backwards range is malformed: ignored
        }
    }
    // An empty answer always ends here, since no first byte can lie inside it.
    if (first >= size) {
        response.status = 416;
        response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        response.body.clear();
        response.file.reset();
        return;
    }
    response.status = 206;
    response.headers.emplace_back(
        "Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
    if (response.file) {
        // The offset is set, not added to, so the file part must have stood for the whole file
        // until now. Its `size` stays that of the whole file.
        response.file->offset = first;
        response.file->length = last - first + 1;
    } else {
        response.body = response.body.substr(first, last - first + 1);
    }
}

}  // namespace Sandbox
