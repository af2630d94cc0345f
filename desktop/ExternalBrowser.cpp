/*
 * Hands a link to an external program: Open first lets IsWebAddress parse and check it, then
 * spawns Opener() with it and does not wait for that program to end.
 */
#include "desktop/ExternalBrowser.h"

#include "engine/Log.h"

#include <glib.h>

#include <cstdlib>
#include <string_view>

namespace Desktop {

std::string ExternalBrowser::Opener() {
    const char* custom = std::getenv("QAVO_URL_OPENER");
    // An empty QAVO_URL_OPENER counts as unset.
    return custom && *custom ? custom : "xdg-open";
}

bool ExternalBrowser::IsWebAddress(const std::string& url) {
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) {
        return false;
    }
    const std::string_view scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    const bool ok = (scheme == "http" || scheme == "https") && host && *host;
    g_uri_unref(uri);
    return ok;
}

bool ExternalBrowser::Open(const std::string& url) {
    if (!IsWebAddress(url)) {
        Engine::Log::Warning("Not opening a link that is not an http or https address: " + url);
        return false;
    }
    const std::string opener = Opener();
    // A checked http(s) address cannot pose as an option of the opener.
    gchar* argv[] = {const_cast<gchar*>(opener.c_str()), const_cast<gchar*>(url.c_str()), nullptr};
    GError* error = nullptr;
    // TRUE means only that the process started, not that a page opened.
    const gboolean started = g_spawn_async(nullptr, argv, nullptr,
                                           static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
                                           nullptr, nullptr, nullptr, &error);
    if (!started) {
        Engine::Log::Error("Could not start " + opener + ": " + (error ? error->message : "unknown error"));
        g_clear_error(&error);
        return false;
    }
    return true;
}

}  // namespace Desktop
