#pragma once

#include <cstdint>

namespace Norvane_SDK {

// Which platform the host talks to.
enum class SdkRuntimeMode : std::int32_t {
    Production = 0,
    Sandbox = 1,
};

}  // namespace Norvane_SDK
