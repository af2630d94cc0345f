/*
 * Turns a locale name into a language value by its language code, with region and script consulted
 * for Chinese alone, and turns such a value into its English name.
 */
#include "engine/SystemLanguage.h"

#include "engine/TextEncoding.h"

#include <algorithm>
#include <string>

namespace Engine {

std::string_view ToString(SystemLanguage language) {
    switch (language) {
    case SystemLanguage::English:
        return "English";
    case SystemLanguage::Chinese:
        return "Chinese";
    case SystemLanguage::ChineseSimplified:
        return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional:
        return "ChineseTraditional";
    case SystemLanguage::Japanese:
        return "Japanese";
    case SystemLanguage::Korean:
        return "Korean";
    case SystemLanguage::French:
        return "French";
    case SystemLanguage::German:
        return "German";
    case SystemLanguage::Spanish:
        return "Spanish";
    case SystemLanguage::Portuguese:
        return "Portuguese";
    case SystemLanguage::Russian:
        return "Russian";
    case SystemLanguage::Thai:
        return "Thai";
    case SystemLanguage::Vietnamese:
        return "Vietnamese";
    case SystemLanguage::Indonesian:
        return "Indonesian";
    case SystemLanguage::Unknown:
        // Unknown shares the return below the switch with values outside the enum. Without a
        // default label, compilers can warn about a forgotten enumerator.
        break;
    }
    return "Unknown";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // Drops encoding and modifier: "de_DE@euro" becomes "de_de". With neither present, the search
    // gives npos and substr keeps the whole name.
    std::string lower = TextEncoding::AsciiLower(locale.substr(0, locale.find_first_of(".@")));
    // Both separator styles end up alike: "zh-Hant-TW" becomes "zh_hant_tw".
    std::replace(lower.begin(), lower.end(), '-', '_');
    const std::string language = lower.substr(0, lower.find('_'));
    if (language == "zh") {
        // Traditional markers are tested first and so win over simplified ones: "zh_hant_cn" gives
        // ChineseTraditional. A plain "zh" matches neither group.
        if (lower.find("tw") != std::string::npos || lower.find("hk") != std::string::npos ||
            lower.find("mo") != std::string::npos || lower.find("hant") != std::string::npos) {
            return SystemLanguage::ChineseTraditional;
        }
        if (lower.find("cn") != std::string::npos || lower.find("sg") != std::string::npos ||
            lower.find("hans") != std::string::npos) {
            return SystemLanguage::ChineseSimplified;
        }
        return SystemLanguage::Chinese;
    }
    static constexpr std::pair<std::string_view, SystemLanguage> LANGUAGES[] = {
        {"en", SystemLanguage::English},    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
        {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},     {"es", SystemLanguage::Spanish},
        {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},    {"th", SystemLanguage::Thai},
        {"vi", SystemLanguage::Vietnamese}, {"id", SystemLanguage::Indonesian},
    };
    for (const auto& [code, value] : LANGUAGES) {
        // The whole code must match, so "enm_US" is not taken for English; an empty locale matches
        // nothing and ends as Unknown.
        if (language == code) {
            return value;
        }
    }
    return SystemLanguage::Unknown;
}

}  // namespace Engine
