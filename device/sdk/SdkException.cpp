#include "sdk/SdkException.h"

#include <utility>

namespace Qavo::Sdk::Veyl {

SdkException::SdkException(const std::string& message, std::string reason)
    : Engine::Exception(message), m_reason(std::move(reason)) {}

std::exception_ptr MakeException(std::string_view message, const Text& reason) noexcept {
    try {
        if (!IsEmpty(reason)) {
            return std::make_exception_ptr(SdkException(std::string(message), *reason));
        }
        return std::make_exception_ptr(Engine::Exception(std::string(message)));
    } catch (...) {
        // Out of memory while building the error: hand on that failure instead.
        return std::current_exception();
    }
}

Text ReasonOf(const std::exception_ptr& error) noexcept {
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const SdkException& e) {
        try {
            return e.Reason();
        } catch (...) {
            return std::nullopt;
        }
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace Qavo::Sdk::Veyl
