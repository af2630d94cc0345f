#pragma once

#include "shared/ILogger.h"

#include <memory>
#include <string>

namespace Norvane_SDK {

// Hands out loggers for one system name.
class LoggerProvider {
public:
    explicit LoggerProvider(std::string systemName);

    // A new logger on every call, owned by the caller.
    std::unique_ptr<ILogger> GetLogger(const std::string& moduleName) const;

private:
    std::string _systemName;
};

}  // namespace Norvane_SDK
