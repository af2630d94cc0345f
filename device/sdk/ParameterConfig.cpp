#include "sdk/ParameterConfig.h"

#include "sdk/PlatformEnvironment.h"

namespace Qavo::Sdk::Veyl {

bool ParameterConfig::IsSandbox() const {
    return environment == PlatformEnvironment::SANDBOX_ENVIRONMENT;
}

}  // namespace Qavo::Sdk::Veyl
