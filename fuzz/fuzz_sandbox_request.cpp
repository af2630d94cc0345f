#include "FuzzInput.h"
#include "sandbox/HttpMessage.h"
#include "sandbox/RequestParser.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

Sandbox::HttpLimits Limits() {
    Sandbox::HttpLimits limits;
    limits.maxRequestLine = 256;
    limits.maxHeaderBytes = 1024;
    limits.maxHeaderCount = 16;
    limits.maxBodyBytes = 4096;
    return limits;
}

// What the transport would do with the bytes: each complete request as a line, then the
// refusal's status, or nothing when more bytes are awaited.
std::vector<std::string> Outcome(const std::string& bytes, std::size_t split) {
    static const std::set<int> REFUSALS = {400, 413, 414, 431, 501, 505};
    const auto limits = Limits();
    Sandbox::RequestParser parser(limits);
    std::vector<std::string> outcome;
    std::string input;
    for (const auto& piece : {bytes.substr(0, split), bytes.substr(split)}) {
        input += piece;
        while (!input.empty()) {
            const auto state = parser.Feed(input);
            if (state == Sandbox::RequestParser::State::Failed) {
                if (REFUSALS.count(parser.FailureStatus()) == 0 || parser.FailureMessage().empty()) {
                    std::abort();
                }
                outcome.push_back(std::to_string(parser.FailureStatus()));
                return outcome;
            }
            if (state == Sandbox::RequestParser::State::Incomplete) {
                break;
            }
            auto request = parser.Take();
            if (request.method.empty() || request.target.empty() || request.target[0] != '/' ||
                request.body.size() > limits.maxBodyBytes || request.headers.size() > limits.maxHeaderCount) {
                std::abort();
            }
            for (const char c : request.path) {
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    std::abort();  // the path is decoded: no control character may come out
                }
            }
            // A range on any answer stays within it.
            Sandbox::HttpResponse response;
            response.body = request.body;
            Sandbox::ApplyByteRange(request, response);
            if (response.body.size() > request.body.size()) {
                std::abort();
            }
            outcome.push_back(request.method + " " + request.target + " " + std::to_string(request.body.size()));
        }
    }
    return outcome;
}

}  // namespace

// Any bytes give requests, a refusal, or a wait for more; and the same whether they arrive at
// once or in two parts, as a connection may deliver them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = FuzzText(data, size);
    const auto whole = Outcome(bytes, bytes.size());
    const auto split = size == 0 ? 0 : data[0] % size;
    if (Outcome(bytes, split) != whole) {
        std::abort();
    }
    return 0;
}
