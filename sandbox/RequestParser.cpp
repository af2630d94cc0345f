/*
 * Turns received bytes into one HTTP request with a state machine that can stop at any byte and go
 * on later. Feed loops over the phases: request line, headers, then a counted body, chunks with
 * trailers, or no body. Lines and body bytes are erased from the front of the caller's buffer as
 * they are used, so what is left there belongs to the next request, which can be read after Take
 * has reset the state. A failure records a status and a message and moves to the last phase, so a
 * further Feed reports it again.
 */
#include "sandbox/RequestParser.h"

#include <algorithm>
#include <charconv>

#include "engine/TextEncoding.h"

namespace Sandbox {

namespace {

using Engine::TextEncoding;

constexpr std::size_t MAX_CHUNK_LINE = 1024;

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Percent-decodes a path; fails on a broken escape or a control character, encoded or not.
bool DecodePath(std::string_view raw, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '%') {
            // Two characters must follow the percent sign: "/%41" decodes to "/A", while "/%4"
            // fails.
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
        // Tested after decoding, so "%0a" fails just as a raw line feed would.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
        out += c;
    }
    return true;
}

// Digits only, no sign, no overflow.
bool ParseLength(std::string_view text, std::uint64_t& out) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    // from_chars reports a value beyond 64 bits through `ec`, so a number that is too long fails
    // instead of wrapping.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// Done together with a non-zero status is what marks a failure: in that phase Feed tells it from
// completion by the status alone.
RequestParser::State RequestParser::Fail(int status, std::string message) {
    m_failureStatus = status;
    m_failureMessage = std::move(message);
    m_phase = Phase::Done;
    return State::Failed;
}

bool RequestParser::Refuse(int status, std::string message) {
    Fail(status, std::move(message));
    return false;
}

bool RequestParser::TakeExpectContinue() {
    const bool expect = m_expectContinue;
    m_expectContinue = false;
    return expect;
}

// False means either that more bytes are needed or that the line failed, and `failed` tells the
// two apart. It is only ever set here, so the caller must start it at false.
bool RequestParser::NextLine(std::string& input, std::size_t limit, int status, std::string& line, bool& failed) {
    const auto newline = input.find('\n');
    // The limit counts the line without its CR LF.
    if ((newline == std::string::npos && input.size() > limit + 1) ||
        (newline != std::string::npos && newline > limit + 1)) {
        failed = true;
        Fail(status, status == 414   ? "URI too long"
                     : status == 431 ? "Request header fields too large"
                                     : "Bad request");
        return false;
    }
    if (newline == std::string::npos) {
        return false;
    }
    line.assign(input, 0, newline);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    input.erase(0, newline + 1);
    return true;
}

bool RequestParser::ParseRequestLine(const std::string& line) {
    const auto first = line.find(' ');
    const auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    // Exactly two spaces are allowed; a third would leave it unclear where the target ends.
    if (second == std::string::npos || line.find(' ', second + 1) != std::string::npos) {
        return Refuse(400, "Bad request");
    }
    m_request.method = line.substr(0, first);
    m_request.target = line.substr(first + 1, second - first - 1);
    const auto version = line.substr(second + 1);
    // The target must start with a slash, so an absolute URL or a bare `*` is refused.
    if (!IsToken(m_request.method) || m_request.target.empty() || m_request.target[0] != '/') {
        return Refuse(400, "Bad request");
    }
    // Spaces, control characters and non-ASCII bytes have to arrive percent-encoded.
    for (const char c : m_request.target) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) {
            return Refuse(400, "Bad request");
        }
    }
    if (version == "HTTP/1.1") {
        m_request.http10 = false;
    } else if (version == "HTTP/1.0") {
        m_request.http10 = true;
    } else if (version.rfind("HTTP/", 0) == 0 && version.size() == 8 && version[6] == '.') {
        // Another version in the right shape, such as "HTTP/2.0", gets 505; text of any other
        // shape gets 400.
        return Refuse(505, "HTTP version not supported");
    } else {
        return Refuse(400, "Bad request");
    }
    const auto question = m_request.target.find('?');
    // Without a question mark `question` is npos and substr takes the whole target. Only the path
    // is decoded; the query is stored as it came.
    const auto rawPath = std::string_view(m_request.target).substr(0, question);
    if (question != std::string::npos) {
        m_request.query = m_request.target.substr(question + 1);
    }
    if (!DecodePath(rawPath, m_request.path)) {
        return Refuse(400, "Bad request");
    }
    return true;
}

bool RequestParser::ParseHeaderLine(const std::string& line, bool trailer) {
    // front() needs a non-empty line; Feed deals with the empty one, which ends the section,
    // before it calls this.
    if (line.front() == ' ' || line.front() == '\t') {  // folded lines are obsolete and ambiguous
        return Refuse(400, "Bad request");
    }
    const auto colon = line.find(':');
    // A space is no token character, so "Host : x" fails here instead of giving a name with a
    // trailing space.
    if (colon == std::string::npos || !IsToken(std::string_view(line).substr(0, colon))) {
        return Refuse(400, "Bad request");
    }
    const auto value = Trim(std::string_view(line).substr(colon + 1));
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
            return Refuse(400, "Bad request");
        }
    }
    // The count is not reset before the trailers, so they share one limit with the headers.
    if (++m_headerCount > m_limits.maxHeaderCount) {
        return Refuse(431, "Request header fields too large");
    }
    if (!trailer) {  // trailers are read and left out: nothing here needs them
        // Names are stored in lower case; the comparison with "content-length" in HeadersDone
        // relies on it.
        m_request.headers.emplace_back(TextEncoding::AsciiLower(std::string_view(line).substr(0, colon)),
                                       std::string(value));
    }
    return true;
}

// Decides from the headers how the body ends, and so which phase comes next. With neither a length
// nor a transfer encoding there is no body and the request is done at once.
bool RequestParser::HeadersDone() {
    const auto encoding = TextEncoding::AsciiLower(m_request.Header("transfer-encoding"));
    const bool hasLength = m_request.HasHeader("content-length");
    if (m_request.HasHeader("transfer-encoding")) {
        if (hasLength || m_request.http10) {  // both framings at once: a smuggling attempt
            return Refuse(400, "Bad request");
        }
        if (encoding != "chunked") {
            return Refuse(501, "Transfer encoding not supported");
        }
        m_phase = Phase::ChunkSize;
    } else if (hasLength) {
        // Repeated or listed lengths must all agree.
        std::uint64_t length = 0;
        bool first = true;
        // "5, 5" and two separate headers of 5 both give 5; "5, 6" fails, and so does "5," because
        // its last element is empty.
        for (const auto& [name, value] : m_request.headers) {
            if (name != "content-length") {
                continue;
            }
            std::string_view rest = value;
            while (true) {
                const auto comma = rest.find(',');
                std::uint64_t one = 0;
                if (!ParseLength(Trim(rest.substr(0, comma)), one) || (!first && one != length)) {
                    return Refuse(400, "Bad request");
                }
                length = one;
                first = false;
                if (comma == std::string_view::npos) {
                    break;
                }
                rest.remove_prefix(comma + 1);
            }
        }
        // Tested before any body byte is taken, so a body that is too long is refused on the
        // strength of its header.
        if (length > m_limits.maxBodyBytes) {
            return Refuse(413, "Request too large");
        }
        m_remaining = length;
        m_phase = length > 0 ? Phase::Body : Phase::Done;
    } else {
        m_phase = Phase::Done;
    }
    // Only a request whose body is still to come can wait for the go-ahead; with a length of 0 the
    // phase is already Done and the header is ignored.
    if (m_phase != Phase::Done && TextEncoding::AsciiLower(m_request.Header("expect")) == "100-continue") {
        m_expectContinue = true;
    }
    return true;
}

bool RequestParser::TakeBodyBytes(std::string& input) {
    // The minimum is taken in 64 bits and cannot exceed input.size(), so the cast loses nothing.
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(m_remaining, input.size()));
    m_request.body.append(input, 0, take);
    input.erase(0, take);
    m_remaining -= take;
    return m_remaining == 0;
}

RequestParser::State RequestParser::Feed(std::string& input) {
    std::string line;
    bool failed = false;
    if (!input.empty()) {
        m_started = true;
    }
    // A change of phase loops straight on, so one call can take a whole request that arrived at
    // once; the loop is left on missing bytes, on failure or in Done.
    while (true) {
        switch (m_phase) {
        case Phase::RequestLine:
            if (!NextLine(input, m_limits.maxRequestLine, 414, line, failed)) {
                return failed ? State::Failed : State::Incomplete;
            }
            // m_headerBytes doubles as the marker for that one empty line. A second one goes on to
            // ParseRequestLine and fails there; a valid request line sets the marker back to 0.
            if (line.empty() && m_request.method.empty() && m_headerBytes == 0) {
                m_headerBytes = 1;  // one empty line before a request is tolerated
                continue;
            }
            if (!ParseRequestLine(line)) {
                return State::Failed;
            }
            m_headerBytes = 0;
            m_phase = Phase::Headers;
            break;
        case Phase::Headers:
        case Phase::Trailers: {
            // What is left of the byte budget; the sizes are unsigned, so an unguarded subtraction
            // could wrap to a huge limit.
            const auto left = m_limits.maxHeaderBytes > m_headerBytes ? m_limits.maxHeaderBytes - m_headerBytes : 0;
            if (!NextLine(input, left, 431, line, failed)) {
                return failed ? State::Failed : State::Incomplete;
            }
            // The 2 stands for CR LF and is added even for a line that ended in LF alone.
            m_headerBytes += line.size() + 2;
            if (m_headerBytes > m_limits.maxHeaderBytes) {
                return Fail(431, "Request header fields too large");
            }
            const bool trailer = m_phase == Phase::Trailers;
            if (line.empty()) {
                if (trailer) {
                    m_phase = Phase::Done;
                } else if (!HeadersDone()) {
                    return State::Failed;
                }
                break;
            }
            if (!ParseHeaderLine(line, trailer)) {
                return State::Failed;
            }
            break;
        }
        case Phase::Body:
            if (!TakeBodyBytes(input)) {
                return State::Incomplete;
            }
            m_phase = Phase::Done;
            break;
        case Phase::ChunkSize: {
            if (!NextLine(input, MAX_CHUNK_LINE, 400, line, failed)) {
                return failed ? State::Failed : State::Incomplete;
            }
            const auto size = Trim(std::string_view(line).substr(0, line.find(';')));
            std::uint64_t chunk = 0;
            // Sixteen hex digits fill 64 bits exactly, so the loop below cannot overflow. An
            // extension after the semicolon has been cut off: "1a;x=1" gives 26.
            if (size.empty() || size.size() > 16) {
                return Fail(400, "Bad request");
            }
            for (const char c : size) {
                const int digit = TextEncoding::HexValue(c);
                if (digit < 0) {
                    return Fail(400, "Bad request");
                }
                chunk = chunk * 16 + static_cast<std::uint64_t>(digit);
            }
            // The chunk is tested alone first, so that a huge one never reaches the sum, where it
            // could wrap and seem small.
            if (chunk > m_limits.maxBodyBytes || m_request.body.size() + chunk > m_limits.maxBodyBytes) {
                return Fail(413, "Request too large");
            }
            if (chunk == 0) {
                // The trailers get a byte budget of their own, counted from 0 again.
                m_headerBytes = 0;
                m_phase = Phase::Trailers;
            } else {
                m_remaining = chunk;
                m_phase = Phase::ChunkData;
            }
            break;
        }
        case Phase::ChunkData:
            if (!TakeBodyBytes(input)) {
                return State::Incomplete;
            }
            m_phase = Phase::ChunkEnd;
            break;
        case Phase::ChunkEnd:
            if (!NextLine(input, 2, 400, line, failed)) {
                return failed ? State::Failed : State::Incomplete;
            }
            // Chunk data must be followed directly by a line end; anything else means that the
            // announced size and the data disagree.
            if (!line.empty()) {
                return Fail(400, "Bad request");
            }
            m_phase = Phase::ChunkSize;
            break;
        case Phase::Done:
            return m_failureStatus != 0 ? State::Failed : State::Complete;
        }
    }
}

HttpRequest RequestParser::Take() {
    // Moving leaves the member with unspecified contents, so a fresh request replaces it before
    // the next one is read.
    auto request = std::move(m_request);
    m_request = HttpRequest();
    m_phase = Phase::RequestLine;
    m_started = false;
    m_headerBytes = 0;
    m_headerCount = 0;
    m_remaining = 0;
    m_expectContinue = false;
    return request;
}

}  // namespace Sandbox
