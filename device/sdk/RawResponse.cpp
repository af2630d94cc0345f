#include "sdk/RawResponse.h"

#include "sdk/SdkException.h"

#include <utility>

namespace Qavo::Sdk::Veyl {

RawResponse::RawResponse(int statusCode, Text data, const Text& exception) noexcept
    : m_statusCode(statusCode), m_data(std::move(data)) {
    if (!IsEmpty(exception)) {
        m_exception = MakeException(*exception);
    }
}

}  // namespace Qavo::Sdk::Veyl
