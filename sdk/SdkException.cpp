#include "sdk/SdkException.h"

#include "engine/Exception.h"

#include <string>

namespace Qavo::Sdk::Veyl {

std::exception_ptr MakeException(std::string_view message) noexcept {
    try {
        return std::make_exception_ptr(Engine::Exception(std::string(message)));
    } catch (...) {
        // Out of memory while building the error: hand on that failure instead.
        return std::current_exception();
    }
}

}  // namespace Qavo::Sdk::Veyl
