#pragma once

#include "sdk/Text.h"

namespace Qavo::Sdk::Veyl::Auth {

// The `data` member of a validation answer.
struct ValidateData {
    Text userSn;
    Text uuid;

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("userSn", self.userSn);
        visit("uuid", self.uuid);
    }
};

}  // namespace Qavo::Sdk::Veyl::Auth
