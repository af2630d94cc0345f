#pragma once

#include <exception>
#include <string_view>

namespace Qavo::Sdk::Veyl {

// A new failure carrying `message`, as results hold it. Never throws: records that call it
// are built on platform callback threads.
std::exception_ptr MakeException(std::string_view message) noexcept;

}  // namespace Qavo::Sdk::Veyl
