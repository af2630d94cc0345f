#pragma once

#include "shared/ILogger.h"

#include <string>

namespace Norvane_SDK {

// A logger bound to a system and a module. It accepts every message and writes nothing.
class Logger final : public ILogger {
public:
    Logger(std::string systemName, std::string moduleName);

    void Info(const std::any& message) override;
    void Warn(const std::any& message) override;
    void Error(const std::any& message) override;

    const std::string& SystemName() const { return _systemName; }
    const std::string& ModuleName() const { return _moduleName; }

private:
    const std::string _systemName;
    const std::string _moduleName;
};

}  // namespace Norvane_SDK
