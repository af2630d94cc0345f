#pragma once

namespace Desktop {

// The scene the host starts with: the app shell's entry behaviour on its scene object, as the
// device's app starts it.
void CreateHostScene();

}  // namespace Desktop
