#pragma once

#include "sdk/Text.h"
#include "sdk/auth/ValidateData.h"

#include <optional>

namespace Qavo::Sdk::Veyl::Auth {

// The JSON shape in which the platform answers a token validation.
struct ValidateInfo {
    int code = 0;
    std::optional<ValidateData> data;  // absent when the answer has none (or null)
    Text message;

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("code", self.code);
        visit("data", self.data);
        visit("message", self.message);
    }
};

}  // namespace Qavo::Sdk::Veyl::Auth
