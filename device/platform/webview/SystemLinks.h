#pragma once

#include <string_view>

namespace Platform {

// Links that go to the operating system's default handler rather than to the web view: a web
// address with a host (the system browser), and mail, telephone and text-message links. Never
// script, file, data, intent or content URLs, nor any other scheme: those could run code or
// reach the device's own data, and never a URL with a control character. One rule for the page's links and for "openExternalBrowser".
bool IsSystemLink(std::string_view url);

// An http or https address with a host: what the system browser and a payment page may show.
bool IsWebAddress(std::string_view url);

// Schemes the web view shows itself; a page's navigation to any other scheme is a link for the
// system (under IsSystemLink), not a page to load.
bool IsShownByWebView(std::string_view url);

}  // namespace Platform
