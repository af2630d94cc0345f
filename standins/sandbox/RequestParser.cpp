#include "sandbox/RequestParser.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>

#include "engine/TextEncoding.h"

namespace Sandbox {

namespace {

namespace http = boost::beast::http;
using Engine::TextEncoding;

constexpr const char* BAD_REQUEST = "Bad request";
constexpr const char* HEADERS_TOO_LARGE = "Request header fields too large";
// A chunk's size line or the CR LF after its data; trailers may take the header limit.
constexpr std::size_t MAX_CHUNK_LINE = 1024;

// Percent-decodes a path; fails on a broken escape or a control character, encoded or not.
bool DecodePath(std::string_view raw, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '%') {
            if (i + 2 >= raw.size()) {
                return false;
            }
            const int high = TextEncoding::HexValue(raw[i + 1]);
            const int low = TextEncoding::HexValue(raw[i + 2]);
            if (high < 0 || low < 0) {
                return false;
            }
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
        out += c;
    }
    return true;
}

// Whether the request line ends in a version of the form HTTP/d.d (Beast reads only 1.x).
bool NamesAnotherVersion(std::string_view input) {
    const auto line = input.substr(0, input.find("\r\n"));
    if (std::count(line.begin(), line.end(), ' ') != 2) {
        return false;
    }
    const auto version = line.substr(line.rfind(' ') + 1);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return version.size() == 8 && version.rfind("HTTP/", 0) == 0 && digit(version[5]) && version[6] == '.' &&
           digit(version[7]);
}

}  // namespace

RequestParser::RequestParser(const HttpLimits& limits) : m_limits(limits) {
    Reset();
}

void RequestParser::Reset() {
    m_parser.emplace();
    // Beast counts the request line with the header lines; each has its own limit here,
    // checked on the received bytes and once the header is complete.
    m_parser->header_limit(static_cast<std::uint32_t>(m_limits.maxRequestLine + m_limits.maxHeaderBytes + 4));
    m_parser->body_limit(m_limits.maxBodyBytes);
    m_request = HttpRequest();
    m_started = false;
    m_skippedBlankLine = false;
    m_headerChecked = false;
    m_expectContinue = false;
}

RequestParser::State RequestParser::Fail(int status, std::string message) {
    m_failureStatus = status;
    m_failureMessage = std::move(message);
    return State::Failed;
}

bool RequestParser::TakeExpectContinue() {
    return std::exchange(m_expectContinue, false);
}

int RequestParser::CheckRawHeader(const std::string& input) {
    const auto end = input.find("\r\n\r\n");
    const auto scanned = end == std::string::npos ? input.size() : end + 2;
    // The request line ends at the first LF, however it is ended.
    const auto firstLineEnd = input.find('\n');
    const auto lineLength = firstLineEnd == std::string::npos                     ? input.size()
                            : firstLineEnd > 0 && input[firstLineEnd - 1] == '\r' ? firstLineEnd - 1
                                                                                  : firstLineEnd;
    if (lineLength > m_limits.maxRequestLine) {
        return 414;
    }
    for (auto at = input.find('\n'); at < scanned; at = input.find('\n', at + 1)) {
        if (at == 0 || input[at - 1] != '\r') {
            return 400;  // a line ended by LF alone
        }
        if (at + 1 < input.size() && (input[at + 1] == ' ' || input[at + 1] == '\t')) {
            return 400;  // a folded line: obsolete and read differently by different servers
        }
    }
    return 0;
}

bool RequestParser::CheckHeader() {
    const auto& header = m_parser->get();
    const auto version = header.version();
    if (version != 11 && version != 10) {
        Fail(505, "HTTP version not supported");
        return false;
    }
    m_request.http10 = version == 10;
    m_request.method = std::string(header.method_string());
    m_request.target = std::string(header.target());
    const auto& target = m_request.target;
    if (target.empty() || target[0] != '/' || std::any_of(target.begin(), target.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte <= 0x20 || byte >= 0x7f;
        })) {
        Fail(400, BAD_REQUEST);
        return false;
    }
    const auto question = target.find('?');
    if (question != std::string::npos) {
        m_request.query = target.substr(question + 1);
    }
    if (!DecodePath(std::string_view(target).substr(0, question), m_request.path)) {
        Fail(400, BAD_REQUEST);
        return false;
    }
    std::size_t headerBytes = 0;
    for (const auto& field : header) {
        m_request.headers.emplace_back(TextEncoding::AsciiLower(field.name_string()), std::string(field.value()));
        headerBytes += field.name_string().size() + field.value().size() + 4;  // ": " and CR LF
    }
    if (m_request.headers.size() > m_limits.maxHeaderCount || headerBytes > m_limits.maxHeaderBytes) {
        Fail(431, HEADERS_TOO_LARGE);
        return false;
    }
    if (m_request.HasHeader("transfer-encoding")) {
        if (m_request.http10) {  // no chunks before HTTP/1.1: read otherwise by a proxy
            Fail(400, BAD_REQUEST);
            return false;
        }
        if (TextEncoding::AsciiLower(m_request.Header("transfer-encoding")) != "chunked") {
            Fail(501, "Transfer encoding not supported");
            return false;
        }
    }
    if (!m_request.http10 && !m_request.HasHeader("host")) {
        Fail(400, BAD_REQUEST);
        return false;
    }
    if (!m_parser->is_done() && TextEncoding::AsciiLower(m_request.Header("expect")) == "100-continue") {
        m_expectContinue = true;
    }
    return true;
}

RequestParser::State RequestParser::Feed(std::string& input) {
    if (m_failureStatus != 0) {
        return State::Failed;
    }
    if (!input.empty()) {
        m_started = true;
    }
    if (!m_headerChecked) {
        // One empty line before a request is tolerated, as after a client's earlier body.
        if (!m_skippedBlankLine && input.rfind("\r\n", 0) == 0) {
            input.erase(0, 2);
            m_skippedBlankLine = true;
        }
        if (const int status = CheckRawHeader(input)) {
            return Fail(status, status == 414 ? "URI too long" : BAD_REQUEST);
        }
        // Beast reads a header it has in full, or refuses what it has of one, depending on
        // how the bytes came; given it whole, the answer does not depend on the network.
        if (input.find("\r\n\r\n") == std::string::npos) {
            if (input.size() > m_limits.maxRequestLine + m_limits.maxHeaderBytes + 4) {
                return Fail(431, HEADERS_TOO_LARGE);
            }
            return State::Incomplete;
        }
    }
    while (!input.empty()) {
        boost::beast::error_code error;
        const auto taken = m_parser->put(boost::asio::buffer(input), error);
        input.erase(0, taken);
        if (error && error != http::error::need_more) {
            if (error == http::error::body_limit) {
                return Fail(413, "Request too large");
            }
            if (error == http::error::header_limit) {
                return Fail(431, HEADERS_TOO_LARGE);
            }
            if (error == http::error::bad_version && NamesAnotherVersion(input)) {
                return Fail(505, "HTTP version not supported");
            }
            return Fail(400, BAD_REQUEST);
        }
        if (m_parser->is_header_done() && !m_headerChecked) {
            m_headerChecked = true;
            if (!CheckHeader()) {
                return State::Failed;
            }
        }
        if (m_parser->is_done()) {
            return State::Complete;
        }
        if (error == http::error::need_more && taken == 0) {
            // A line still to come: past its limit it never will.
            const auto limit = m_headerChecked ? MAX_CHUNK_LINE + m_limits.maxHeaderBytes : input.size();
            if (input.size() > limit) {
                return Fail(400, BAD_REQUEST);
            }
            break;
        }
    }
    if (m_parser->is_header_done() && !m_headerChecked) {
        m_headerChecked = true;
        if (!CheckHeader()) {
            return State::Failed;
        }
    }
    return m_parser->is_done() ? State::Complete : State::Incomplete;
}

HttpRequest RequestParser::Take() {
    auto request = std::move(m_request);
    request.body = std::move(m_parser->get().body());
    Reset();
    return request;
}

}  // namespace Sandbox
