#pragma once

#include <string>

namespace Desktop {

// Opens links in the desktop's default handler, standing in for the device's browser.
class ExternalBrowser {
public:
    // The program that opens a link: QAVO_URL_OPENER when set (tests), else xdg-open.
    static std::string Opener();
    // Only http and https links are opened; the address is one argument of the opener, never
    // passed through a shell. Returns whether the opener was started.
    static bool Open(const std::string& url);
    static bool IsWebAddress(const std::string& url);
};

}  // namespace Desktop
