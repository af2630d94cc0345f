#include "FuzzInput.h"
#include "sdk/payment/PurchaseResult.h"

#include <cstdlib>
#include <memory>

// Any body must give a result: Info on success, an exception otherwise, never both, never
// neither. Nothing escapes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Qavo::Sdk::Veyl;
    auto request = std::make_shared<Payment::PaymentData>(Text("order-1"), Text("https://cb"), Text("m"),
                                                          std::make_shared<Payment::PaymentItem>(), Text("USD"));
    auto response = std::make_shared<const RawResponse>(200, FuzzText(data, size), std::nullopt);
    const Payment::PurchaseResult result(request, response);
    if (result.Data() != request || result.Response() != response) {
        std::abort();
    }
    if (static_cast<bool>(result.Info()) == static_cast<bool>(result.Exception())) {
        std::abort();
    }
    return 0;
}
