#pragma once

#include "engine/Exception.h"

namespace Qavo::Sdk::Veyl {

// A key that must be unique occurs twice.
class DuplicateKeyException : public Engine::ArgumentException {
public:
    using Engine::ArgumentException::ArgumentException;
};

}  // namespace Qavo::Sdk::Veyl
