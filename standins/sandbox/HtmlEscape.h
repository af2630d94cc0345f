#pragma once

#include <string>
#include <string_view>

namespace Sandbox {

// Every value that reaches a page goes through here: item names, ids, user names and the
// like come from clients.
std::string EscapeHtml(std::string_view text);

}  // namespace Sandbox
