#include "FuzzInput.h"
#include "sdk/auth/ValidateResult.h"

#include <cstdlib>
#include <memory>

// Any body must give a result: success with both texts read, or an exception. Nothing escapes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Qavo::Sdk::Veyl;
    auto response = std::make_shared<const RawResponse>(200, FuzzText(data, size), std::nullopt);
    const Auth::ValidateResult result(response);
    if (result.Response() != response) {
        std::abort();
    }
    if (result.Exception() && (result.UserSn() || result.UserId())) {
        std::abort();  // a failed result carries no user
    }
    return 0;
}
