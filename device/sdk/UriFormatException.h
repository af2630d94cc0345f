#pragma once

#include "engine/Exception.h"

namespace Qavo::Sdk::Veyl {

// A text that should be an absolute URI is not one.
class UriFormatException : public Engine::Exception {
public:
    using Engine::Exception::Exception;
};

}  // namespace Qavo::Sdk::Veyl
