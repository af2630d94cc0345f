#include "desktop/HostOutput.h"

#include <cstdio>
#include <string>

namespace Desktop {

void PrintLine(const std::string& line) {
    // One write, so that lines from other threads (the inspector feed's) never interleave.
    const std::string text = line + '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace Desktop
