#pragma once

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "sandbox/HttpMessage.h"

namespace Sandbox {

// Reads one HTTP/1.x request at a time out of the bytes a connection received, within the
// limits, on Beast's parser with the rules it leaves to its user (versions, framing, Host,
// the target's characters, header counts) added. It never holds more than the limits allow:
// a request that would exceed them fails as soon as that is known, before the rest is read.
class RequestParser {
public:
    enum class State { Incomplete, Complete, Failed };

    explicit RequestParser(const HttpLimits& limits);

    // Takes what it can from the front of `input` (the bytes received and not yet taken).
    State Feed(std::string& input);

    // After Complete: the request, moved out; the parser starts over on the next request.
    HttpRequest Take();

    // After Failed: the status to answer (400, 413, 414, 431, 501, 505) and why.
    int FailureStatus() const { return m_failureStatus; }
    const std::string& FailureMessage() const { return m_failureMessage; }

    // True once some byte of the current request has arrived.
    bool Started() const { return m_started; }
    // True once the headers are read and the body is still coming.
    bool InBody() const { return m_headerChecked && !m_parser->is_done() && m_failureStatus == 0; }
    // True once when the client waits for "100 Continue" before sending the body.
    bool TakeExpectContinue();

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void Reset();
    State Fail(int status, std::string message);
    // What Beast's parser accepts and this server does not: bare LF lines, folded header
    // lines, an overlong request line. 0 when the received part of the header is fine.
    int CheckRawHeader(const std::string& input);
    bool CheckHeader();

    HttpLimits m_limits;
    std::optional<Parser> m_parser;
    HttpRequest m_request;
    bool m_started = false;
    bool m_skippedBlankLine = false;
    bool m_headerChecked = false;
    bool m_expectContinue = false;
    int m_failureStatus = 0;
    std::string m_failureMessage;
};

}  // namespace Sandbox
