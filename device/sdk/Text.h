#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Qavo::Sdk::Veyl {

// A text that may be absent (JSON null, a null Java string) as well as empty. The two are kept
// apart because the difference shows outside; wherever a rule only asks for "empty", absent
// counts as empty.
using Text = std::optional<std::string>;

inline bool IsEmpty(const Text& text) {
    return !text || text->empty();
}

// The text, or `fallback` when it is absent.
inline std::string ValueOr(const Text& text, std::string_view fallback = {}) {
    return text ? *text : std::string(fallback);
}

}  // namespace Qavo::Sdk::Veyl
