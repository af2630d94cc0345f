#include "shared/ErrorResult.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

#include <utility>

namespace Norvane_SDK {

ErrorResult::ErrorResult(ErrorCode errorCode, std::optional<std::string> message, std::exception_ptr exception,
                         LogSeverity type)
    : errorCode(errorCode), message(std::move(message)), exception(std::move(exception)) {
    Report(type);
}

ErrorResult ErrorResult::Create(ErrorCode errorCode, std::optional<std::string> message, std::exception_ptr exception,
                                LogSeverity type) {
    return ErrorResult(errorCode, std::move(message), std::move(exception), type);
}

void ErrorResult::Report(LogSeverity type) const {
    // Release builds stay silent.
    if (!Engine::Application::IsEditor() && !Engine::Application::IsDevelopmentBuild()) {
        return;
    }
    std::string text = "[Norvane SDK] " + message.value_or("") + " (errorCode: " + ToString(errorCode);
    if (exception) {
        text += ", exception: " + Engine::DescribeException(exception);
    }
    text += ")";

    switch (type) {
    case LogSeverity::Error:
        Engine::Log::Error(text);
        break;
    case LogSeverity::Warning:
        Engine::Log::Warning(text);
        break;
    case LogSeverity::Log:
        Engine::Log::Info(text);
        break;
    case LogSeverity::Exception:
        // The failure itself, not the composed line; with no failure there is nothing to write.
        if (exception) {
            Engine::Log::Error(Engine::DescribeException(exception));
        }
        break;
    case LogSeverity::Assert:
        break;
    }
}

}  // namespace Norvane_SDK
