#include "desktop/GtkThread.h"

#include "engine/Exception.h"
#include "webkitgtk/GLibPtr.h"

#include <glib.h>

namespace Desktop {

void PostToGtkThread(std::function<void()> action) {
    GMainContext* context = g_main_context_default();
    if (g_main_context_is_owner(context)) {
        Engine::RunGuarded(action);
        return;
    }
    // Always queued, never run on the calling thread: g_main_context_invoke would run it right
    // here on a Java thread once the main loop has stopped (the host quitting), while the
    // host's windows are being torn down. A queued action that the loop never reaches is dropped.
    auto* boxed = new std::function<void()>(std::move(action));
    const Platform::GLibPtr<GSource, g_source_unref> source(g_idle_source_new());
    g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source.get(),
        [](gpointer data) -> gboolean {
            Engine::RunGuarded([&] { (*static_cast<std::function<void()>*>(data))(); });
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source.get(), context);
}

}  // namespace Desktop
