#pragma once

#include <functional>

namespace Desktop {

// Runs `action` on the GTK main thread (the engine's main thread): at once when called there,
// else from the main loop. Java stand-ins call the host on their own threads.
void PostToGtkThread(std::function<void()> action);

}  // namespace Desktop
