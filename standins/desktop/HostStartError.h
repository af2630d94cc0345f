#pragma once

#include <stdexcept>
#include <string>

namespace Desktop {

// A failure before the app runs (platform, config, Java): what failed and how to mend it.
// main prints "qavo-host: <what> (<fix>)" and exits 1.
class HostStartError : public std::runtime_error {
public:
    HostStartError(const std::string& what, const std::string& fix) : std::runtime_error(what + " (" + fix + ")") {}
};

}  // namespace Desktop
