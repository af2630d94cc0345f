#pragma once

#include "sdk/Text.h"

#include "engine/Exception.h"

#include <exception>
#include <string>
#include <string_view>

namespace Qavo::Sdk::Veyl {

// A failure whose message is the SDK's own fixed text ("UserSn or UserId is empty") standing
// in for the platform's own message, which it keeps as the reason, so that a caller can still
// show the real cause.
class SdkException : public Engine::Exception {
public:
    SdkException(const std::string& message, std::string reason);

    const std::string& Reason() const noexcept { return m_reason; }

private:
    std::string m_reason;
};

// A new failure carrying `message`, as results hold it; with a non-empty `reason` it is an
// SdkException keeping that reason. Never throws: records that call it are built on platform
// callback threads.
std::exception_ptr MakeException(std::string_view message, const Text& reason = std::nullopt) noexcept;

// The reason kept behind a failure's message; absent when the failure has none.
Text ReasonOf(const std::exception_ptr& error) noexcept;

}  // namespace Qavo::Sdk::Veyl
