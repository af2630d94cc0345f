#pragma once

#include "engine/SystemLanguage.h"

#include <functional>
#include <string>

namespace Desktop {

// The locale the user's messages are in, read as gettext reads it: the first entry of LANGUAGE,
// else LC_ALL, else LC_MESSAGES, else LANG; the first that is set and not empty. "C" when none is.
std::string DeviceLocale(const std::function<const char*(const char* name)>& environment);

// The device language of a locale name ("zh_TW.UTF-8", "ja", "en-GB"); "C" and "POSIX" are English.
Engine::SystemLanguage DeviceLanguage(const std::string& locale);

}  // namespace Desktop
