#pragma once

#include <string>
#include <vector>

#include "sandbox/SandboxOptions.h"

namespace Sandbox {

// The standalone server's command line.
class CommandLine {
public:
    struct Parsed {
        SandboxOptions options;
        bool help = false;
        bool version = false;
        bool quiet = false;
    };

    // Throws std::invalid_argument with a message naming the bad argument.
    static Parsed Parse(const std::vector<std::string>& arguments);
    static std::string Usage();
};

}  // namespace Sandbox
