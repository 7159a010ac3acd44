#pragma once

#include <string>
#include <string_view>

namespace platform::device {

// The system language, read from the POSIX locale ("ja_JP.UTF-8", "zh_TW", "pt-BR").
//
// Languages are named as the app's language table names them, in English and without spaces
// ("Japanese", "ChineseTraditional", "SerboCroatian"); Chinese is told apart by script or region.
// A language without such a name, Hindi among them, is "Unknown": the app recognises those by
// their ISO 639-2 code instead.
class Locale {
public:
    // The first set of LC_ALL, LC_MESSAGES and LANG; empty when none is set.
    static std::string Current();

    static std::string LanguageName(std::string_view locale);
    // The three-letter ISO 639-2 (terminology) code, "jpn", "deu", "hin"; "Unknown" when the
    // locale names no language that has one.
    static std::string Iso3Language(std::string_view locale);

    static std::string SystemLanguageName() { return LanguageName(Current()); }
    static std::string SystemIso3Language() { return Iso3Language(Current()); }
};

}  // namespace platform::device
