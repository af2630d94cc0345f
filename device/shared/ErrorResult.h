#pragma once

#include "shared/ErrorCode.h"
#include "shared/LogSeverity.h"

#include <exception>
#include <optional>
#include <string>

namespace Norvane_SDK {

// A failure record that reports itself to the console when it is made, in the editor and in
// development builds only. Not changed after construction.
class ErrorResult {
    static constexpr const char* _defaultMessage = "An error occurred.";

public:
    explicit ErrorResult(ErrorCode errorCode = ErrorCode::Unknown,
                         std::optional<std::string> message = std::string(_defaultMessage),
                         std::exception_ptr exception = nullptr, LogSeverity type = LogSeverity::Error);

    // The same as the constructor, reports included.
    static ErrorResult Create(ErrorCode errorCode = ErrorCode::Unknown,
                              std::optional<std::string> message = std::string(_defaultMessage),
                              std::exception_ptr exception = nullptr, LogSeverity type = LogSeverity::Error);

    ErrorCode errorCode;
    std::optional<std::string> message;
    std::exception_ptr exception;

    // The exception has no storage form; the code is written as its number.
    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("errorCode", self.errorCode);
        visit("message", self.message);
    }

private:
    void Report(LogSeverity type) const;
};

}  // namespace Norvane_SDK
