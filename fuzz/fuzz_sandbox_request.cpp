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

struct Outcome {
    std::vector<std::string> requests;  // each complete request as a line
    int refusal = 0;                    // 0: more bytes are awaited
};

// What the transport would do with the bytes, given in two parts.
Outcome Read(const std::string& bytes, std::size_t split) {
    static const std::set<int> REFUSALS = {400, 413, 414, 431, 501, 505};
    const auto limits = Limits();
    Sandbox::RequestParser parser(limits);
    Outcome outcome;
    std::string input;
    for (const auto& piece : {bytes.substr(0, split), bytes.substr(split)}) {
        input += piece;
        while (!input.empty()) {
            const auto state = parser.Feed(input);
            if (state == Sandbox::RequestParser::State::Failed) {
                if (REFUSALS.count(parser.FailureStatus()) == 0 || parser.FailureMessage().empty()) {
                    std::abort();
                }
                outcome.refusal = parser.FailureStatus();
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
            outcome.requests.push_back(request.method + " " + request.target + " " +
                                       std::to_string(request.body.size()));
        }
    }
    return outcome;
}

}  // namespace

// Any bytes give requests, a refusal, or a wait for more; and the same requests whether they
// arrive at once or in two parts, as a connection may deliver them. A malformed header may be
// refused before its end arrives, or once it has: the refusal alone may differ, as a wait.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = FuzzText(data, size);
    const auto whole = Read(bytes, bytes.size());
    const auto parts = Read(bytes, size == 0 ? 0 : data[0] % size);
    if (parts.requests != whole.requests ||
        (parts.refusal != whole.refusal && parts.refusal != 0 && whole.refusal != 0)) {
        std::abort();
    }
    return 0;
}
