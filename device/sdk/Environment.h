#pragma once

namespace Qavo::Sdk::Veyl {

// The platform environment the SDK talks to.
enum class Environment : int {
    SANDBOX = 0,
    PRODUCTION = 1,
};

}  // namespace Qavo::Sdk::Veyl
