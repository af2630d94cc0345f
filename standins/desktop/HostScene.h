#pragma once

#include "engine/Object.h"

class AppStart;

namespace Desktop {

// The scene the host starts with: the app shell's entry behaviour on its scene object, as the
// device's app starts it. The host watches the page traffic through the handle it returns.
Engine::Handle<AppStart> CreateHostScene();

}  // namespace Desktop
