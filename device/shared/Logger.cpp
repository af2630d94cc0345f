#include "shared/Logger.h"

#include <utility>

namespace Norvane_SDK {

Logger::Logger(std::string systemName, std::string moduleName)
    : _systemName(std::move(systemName)), _moduleName(std::move(moduleName)) {}

// Silent on purpose: module logging is switched off in this library.
void Logger::Info(const std::any& /*message*/) {}
void Logger::Warn(const std::any& /*message*/) {}
void Logger::Error(const std::any& /*message*/) {}

}  // namespace Norvane_SDK
