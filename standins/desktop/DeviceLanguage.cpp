/*
 * Chooses a locale name through a lookup the caller supplies, then maps it to an engine language.
 */
#include "desktop/DeviceLanguage.h"

namespace Desktop {

std::string DeviceLocale(const std::function<const char*(const char*)>& environment) {
    const auto read = [&](const char* name) {
        const char* value = environment(name);
        return std::string(value ? value : "");
    };
    const std::string language = read("LANGUAGE");
    // "ja:en" gives "ja", and a value without a colon is taken whole; ":en" has an empty first
    // entry and falls through to LC_ALL.
    if (const auto first = language.substr(0, language.find(':')); !first.empty()) {
        return first;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto value = read(name); !value.empty()) {
            return value;
        }
    }
    return "C";
}

Engine::SystemLanguage DeviceLanguage(const std::string& locale) {
    // "C.UTF-8" is cut to "C" for this test only.
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name == "C" || name == "POSIX") {
        return Engine::SystemLanguage::English;
    }
    return Engine::SystemLanguageFromLocale(locale);
}

}  // namespace Desktop
