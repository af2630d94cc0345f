/*
 * Runs an action on the thread of the default GLib context, at once when the caller already owns
 * that context, otherwise from its loop.
 */
#include "desktop/GtkThread.h"

#include "engine/Exception.h"

#include <glib.h>

#include <memory>

namespace Desktop {

void PostToGtkThread(std::function<void()> action) {
    // The destroy notify below frees this box after the action has run.
    auto* boxed = new std::function<void()>(std::move(action));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            Engine::RunGuarded([&] { (*static_cast<std::function<void()>*>(data))(); });
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace Desktop
