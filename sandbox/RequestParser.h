#pragma once

#include <cstdint>
#include <string>

#include "sandbox/HttpMessage.h"

namespace Sandbox {

// Reads one HTTP/1.x request at a time out of the bytes a connection received, within the
// limits. It never holds more than the limits allow: a request that would exceed them fails
// as soon as that is known, before the rest of it is read.
class RequestParser {
public:
    enum class State { Incomplete, Complete, Failed };

    explicit RequestParser(const HttpLimits& limits) : m_limits(limits) {}

    // Takes what it can from the front of `input` (the bytes received and not yet taken).
    State Feed(std::string& input);

    // After Complete: the request, moved out; the parser starts over on the next request.
    HttpRequest Take();

    // After Failed: the status to answer (400, 413, 414, 431, 501, 505) and why.
    int FailureStatus() const { return m_failureStatus; }
    const std::string& FailureMessage() const { return m_failureMessage; }

    // True once some byte of the current request has arrived.
    bool Started() const { return m_phase != Phase::RequestLine || m_started; }
    // True once the headers are read and the body is still coming.
    bool InBody() const {
        return m_phase == Phase::Body || m_phase == Phase::ChunkSize || m_phase == Phase::ChunkData ||
               m_phase == Phase::ChunkEnd || m_phase == Phase::Trailers;
    }
    // True once when the client waits for "100 Continue" before sending the body.
    bool TakeExpectContinue();

private:
    enum class Phase { RequestLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };

    State Fail(int status, std::string message);
    bool Refuse(int status, std::string message);  // Fail, for the steps that answer true or false
    // A line ending in LF (CR before it dropped), or nothing yet; fails past `limit` bytes.
    bool NextLine(std::string& input, std::size_t limit, int status, std::string& line, bool& failed);
    bool ParseRequestLine(const std::string& line);
    bool ParseHeaderLine(const std::string& line, bool trailer);
    bool HeadersDone();
    // Moves what has come of the body or chunk into the request; true once all of it has.
    bool TakeBodyBytes(std::string& input);

    HttpLimits m_limits;
    Phase m_phase = Phase::RequestLine;
    bool m_started = false;
    HttpRequest m_request;
    std::size_t m_headerBytes = 0;
    std::size_t m_headerCount = 0;
    std::uint64_t m_remaining = 0;  // body or chunk bytes still to come
    bool m_expectContinue = false;
    int m_failureStatus = 0;
    std::string m_failureMessage;
};

}  // namespace Sandbox
