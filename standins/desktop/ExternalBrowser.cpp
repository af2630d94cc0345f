/*
 * Checks a link, then starts the opener program with it and returns without waiting for that
 * program to finish.
 */
#include "desktop/ExternalBrowser.h"

#include "engine/Log.h"
#include "platform/webview/SystemLinks.h"
#include "webkitgtk/GLibPtr.h"

#include <glib.h>

#include <cstdlib>

namespace Desktop {

std::string ExternalBrowser::Opener() {
    const char* custom = std::getenv("QAVO_URL_OPENER");
    // A variable that is set but empty counts as not set.
    return custom && *custom ? custom : "xdg-open";
}

bool ExternalBrowser::Open(const std::string& url) {
    if (!Platform::IsSystemLink(url)) {
        Engine::Log::Warning("Not opening a link that is not a web, mail, telephone or text-message address: " + url);
        return false;
    }
    const std::string opener = Opener();
    // A checked link starts with its scheme, so it cannot pose as an option of the opener.
    gchar* argv[] = {const_cast<gchar*>(opener.c_str()), const_cast<gchar*>(url.c_str()), nullptr};
    GError* failure = nullptr;
    // The search flag finds a bare name such as "xdg-open" on PATH. No child pid is requested, so
    // GLib reaps the process itself. Success means that the program started, not that it managed
    // to open the link.
    const gboolean started = g_spawn_async(nullptr, argv, nullptr,
                                           static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
                                           nullptr, nullptr, nullptr, &failure);
    const Platform::GLibPtr<GError, g_error_free> error(failure);
    if (!started) {
        Engine::Log::Error("Could not start " + opener + ": " + (error ? error->message : "unknown error"));
        return false;
    }
    return true;
}

}  // namespace Desktop
