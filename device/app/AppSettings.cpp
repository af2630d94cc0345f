/*
 * Reads the settings resource into an AppSettings and settles the portal URL.
 */
#include "app/AppSettings.h"

#include "engine/Json.h"
#include "engine/Resources.h"

namespace AppShell {

AppSettings AppSettings::Load() {
    AppSettings settings;
    if (auto text = Engine::Resources::LoadText(RESOURCE_NAME)) {
        Engine::Json::Fill(settings, Engine::Json::ParseObject(*text));
    }
    // Covers both a missing resource and one that leaves portalUrl empty.
    if (settings.portalUrl.empty()) {
        settings.portalUrl = QAVO_GAME_PORTAL_URL;
    }
    return settings;
}

}  // namespace AppShell
