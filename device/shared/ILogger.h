#pragma once

#include <any>

namespace Norvane_SDK {

// A three-level logger. Each operation takes one argument of any kind (an empty std::any for
// an absent one), whose text form would be the message.
class ILogger {
public:
    virtual ~ILogger() = default;

    virtual void Info(const std::any& message) = 0;
    virtual void Warn(const std::any& message) = 0;
    virtual void Error(const std::any& message) = 0;
};

}  // namespace Norvane_SDK
