#include "shared/LoggerProvider.h"

#include "shared/Logger.h"

#include <utility>

namespace Norvane_SDK {

LoggerProvider::LoggerProvider(std::string systemName) : _systemName(std::move(systemName)) {}

std::unique_ptr<ILogger> LoggerProvider::GetLogger(const std::string& moduleName) const {
    return std::make_unique<Logger>(_systemName, moduleName);
}

}  // namespace Norvane_SDK
