#pragma once

#include <string>

namespace Desktop {

// Opens links in the desktop's default handler, standing in for the device's browser.
class ExternalBrowser {
public:
    // The program that opens a link: QAVO_URL_OPENER when set (tests), else xdg-open.
    static std::string Opener();
    // Only links for the system's handler are opened (web addresses with a host, mail,
    // telephone and text-message links: Platform::IsSystemLink); the address is one argument of
    // the opener, never passed through a shell. Returns whether the opener was started.
    static bool Open(const std::string& url);
};

}  // namespace Desktop
