#pragma once

#include "sdk/RawResponse.h"
#include "sdk/SdkException.h"
#include "sdk/Text.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace Qavo::Sdk::Veyl {

// The shared first steps of turning a raw platform answer into a typed result: the response's
// own transport failure wins over its body; otherwise `read` parses the body. Returns the
// failure the result takes (a missing response or a body `read` could not read, prefixed with
// `invalidPrefix`), or none. Never throws: results are built on platform callback threads.
template <class Read>
std::exception_ptr ReadRawAnswer(const std::shared_ptr<const RawResponse>& response, std::string_view invalidPrefix,
                                 Read&& read) noexcept {
    if (!response) {
        return MakeException(std::string(invalidPrefix) + "there is no response");
    }
    if (response->Exception()) {
        return response->Exception();
    }
    try {
        read(ValueOr(response->Data()));
        return nullptr;
    } catch (const std::exception& e) {
        return MakeException(std::string(invalidPrefix) + e.what());
    } catch (...) {
        return std::current_exception();
    }
}

}  // namespace Qavo::Sdk::Veyl
