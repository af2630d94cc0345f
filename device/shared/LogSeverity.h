#pragma once

namespace Norvane_SDK {

// How an error record reports itself.
enum class LogSeverity : int {
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

}  // namespace Norvane_SDK
