#pragma once

#include <optional>
#include <string>
#include <vector>

namespace AppShell {

// The app's own settings: where the game portal is, and which further page origins may talk to
// the SDK. Read from the text resource "app_settings" (JSON); the portal defaults to the build's
// portal URL.
struct AppSettings {
    std::string portalUrl;
    std::vector<std::string> trustedOrigins;

    static constexpr const char* RESOURCE_NAME = "app_settings";

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("portalUrl", self.portalUrl);
        visit("trustedOrigins", self.trustedOrigins);
    }

    // The settings of this build; a resource that is present but unreadable fails loudly.
    static AppSettings Load();
};

}  // namespace AppShell
