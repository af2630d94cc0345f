#pragma once

#include <string_view>

namespace Engine {

// The device's system language, as the engine reports it.
enum class SystemLanguage {
    Unknown,
    English,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Japanese,
    Korean,
    French,
    German,
    Spanish,
    Portuguese,
    Russian,
    Thai,
    Vietnamese,
    Indonesian,
};

// The language's name as the engine writes it ("English", "ChineseTraditional").
std::string_view ToString(SystemLanguage language);

// Maps a POSIX locale name ("zh_TW.UTF-8", "en_US") to the system language.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

}  // namespace Engine
