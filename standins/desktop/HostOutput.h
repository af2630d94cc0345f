#pragma once

#include <string>

namespace Desktop {

// One line on the host's standard output, flushed at once: tests and developers read it live.
void PrintLine(const std::string& line);

}  // namespace Desktop
