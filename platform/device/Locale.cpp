/*
 * Turns a locale string into the app's language name or a three-letter code. Split separates the
 * language from its subtags, and Find looks the language up in one sorted table that both lookups
 * share. They part ways where the table has no name for a language or lacks it altogether: a name
 * is then "Unknown", while a code may still be found. Script and territory matter for Chinese
 * alone.
 */
#include "platform/device/Locale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace platform::device {
namespace {

struct Language {
    std::string_view code;  // ISO 639-1, or ISO 639-2 where no shorter code exists
    // Not unique: "id" and "in" both carry "ind", and "he" and "iw" both carry "heb".
    std::string_view iso3;
    std::string_view name;  // empty: the language has no name here
};

// Sorted by code for the binary search.
constexpr std::array Languages = std::to_array<Language>({
    {"af", "afr", "Afrikaans"},
    {"am", "amh", ""},
    {"ar", "ara", "Arabic"},
    {"az", "aze", ""},
    {"be", "bel", "Belarusian"},
    {"bg", "bul", "Bulgarian"},
    {"bn", "ben", ""},
    {"bs", "bos", "SerboCroatian"},
    {"ca", "cat", "Catalan"},
    {"cs", "ces", "Czech"},
    {"cy", "cym", ""},
    {"da", "dan", "Danish"},
    {"de", "deu", "German"},
    {"el", "ell", "Greek"},
    {"en", "eng", "English"},
    {"es", "spa", "Spanish"},
    {"et", "est", "Estonian"},
    {"eu", "eus", "Basque"},
    {"fa", "fas", ""},
    {"fi", "fin", "Finnish"},
    {"fil", "fil", ""},
    {"fo", "fao", "Faroese"},
    {"fr", "fra", "French"},
    {"ga", "gle", ""},
    {"gl", "glg", ""},
    {"gu", "guj", ""},
    {"he", "heb", "Hebrew"},
    {"hi", "hin", ""},
    {"hr", "hrv", "SerboCroatian"},
    {"hu", "hun", "Hungarian"},
    {"hy", "hye", ""},
    {"id", "ind", "Indonesian"},
    {"in", "ind", "Indonesian"},
    {"is", "isl", "Icelandic"},
    {"it", "ita", "Italian"},
    {"iw", "heb", "Hebrew"},
    {"ja", "jpn", "Japanese"},
    {"ka", "kat", ""},
    {"kk", "kaz", ""},
    {"km", "khm", ""},
    {"kn", "kan", ""},
    {"ko", "kor", "Korean"},
    {"lo", "lao", ""},
    {"lt", "lit", "Lithuanian"},
    {"lv", "lav", "Latvian"},
    {"mk", "mkd", ""},
    {"ml", "mal", ""},
    {"mn", "mon", ""},
    {"mr", "mar", ""},
    {"ms", "msa", ""},
    {"mt", "mlt", ""},
    {"my", "mya", ""},
    {"nb", "nob", "Norwegian"},
    {"ne", "nep", ""},
    {"nl", "nld", "Dutch"},
    {"nn", "nno", "Norwegian"},
    {"no", "nor", "Norwegian"},
    {"pa", "pan", ""},
    {"pl", "pol", "Polish"},
    {"pt", "por", "Portuguese"},
    {"ro", "ron", "Romanian"},
    {"ru", "rus", "Russian"},
    {"si", "sin", ""},
    {"sk", "slk", "Slovak"},
    {"sl", "slv", "Slovenian"},
    {"sq", "sqi", ""},
    {"sr", "srp", "SerboCroatian"},
    {"sv", "swe", "Swedish"},
    {"sw", "swa", ""},
    {"ta", "tam", ""},
    {"te", "tel", ""},
    {"th", "tha", "Thai"},
    {"tl", "tgl", ""},
    {"tr", "tur", "Turkish"},
    {"uk", "ukr", "Ukrainian"},
    {"ur", "urd", ""},
    {"uz", "uzb", ""},
    {"vi", "vie", "Vietnamese"},
    {"zh", "zho", "Chinese"},
});

// An entry added out of order would make the binary search miss languages, so it stops the build
// instead.
static_assert(std::is_sorted(Languages.begin(), Languages.end(),
                             [](const Language& a, const Language& b) { return a.code < b.code; }));

struct Parts {
    std::string language;              // lower case
    std::vector<std::string> subtags;  // script and territory, as written
};

// "language[_territory][.codeset][@modifier]", also with "-" between the parts.
Parts Split(std::string_view locale) {
    // Cuts the codeset and modifier first: "sr_RS.UTF-8@latin" becomes "sr_RS". Without either
    // character the whole string stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    Parts parts;
    size_t start = 0;
    bool first = true;
    // "zh-Hant-TW" gives the language "zh" and the subtags "Hant" and "TW". After the last part
    // `start` is one past the size, which ends the loop; an empty locale still makes one pass and
    // leaves the language empty.
    while (start <= locale.size()) {
        size_t end = locale.find_first_of("_-", start);
        if (end == std::string_view::npos) end = locale.size();
        std::string part(locale.substr(start, end - start));
        if (first) {
            std::transform(part.begin(), part.end(), part.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            parts.language = std::move(part);
            // Empty parts after the language are dropped, so "ja__JP" reads like "ja_JP".
            first = false;
        } else if (!part.empty()) {
            parts.subtags.push_back(std::move(part));
        }
        start = end + 1;
    }
    return parts;
}

// Sizes are compared first because std::equal would otherwise read past a shorter `b`. The casts
// matter since tolower is undefined for negative char values.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// An explicit script outranks the territory, hence two passes: "zh-Hans-HK" is simplified although
// HK alone means traditional. With neither, as in plain "zh", the answer is simplified.
bool IsTraditionalChinese(const std::vector<std::string>& subtags) {
    for (const std::string& tag : subtags) {
        if (EqualsNoCase(tag, "Hant")) return true;
        if (EqualsNoCase(tag, "Hans")) return false;
    }
    for (const std::string& tag : subtags)
        if (EqualsNoCase(tag, "TW") || EqualsNoCase(tag, "HK") || EqualsNoCase(tag, "MO")) return true;
    return false;
}

const Language* Find(std::string_view code) {
    // lower_bound yields the first entry not below the code, which need not be a match: "ast"
    // lands on "az". The equality check turns that into null.
    auto found = std::lower_bound(Languages.begin(), Languages.end(), code,
                                  [](const Language& entry, std::string_view key) { return entry.code < key; });
    return found != Languages.end() && found->code == code ? &*found : nullptr;
}

// Also true for empty text and false for upper case; the caller passes a lower-cased part and
// checks its length first.
bool IsLetters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::islower(c); });
}

}  // namespace

// A variable that is set but empty is skipped, so an empty LC_ALL lets LC_MESSAGES decide.
std::string Locale::Current() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

std::string Locale::LanguageName(std::string_view locale) {
    const Parts parts = Split(locale);
    const Language* language = Find(parts.language);
    // "hi_IN" is in the table without a name and ends here, though Iso3Language gives "hin" for
    // it. "C.UTF-8" ends here too, as "c" is no entry.
    if (!language || language->name.empty()) return "Unknown";
    // The table's plain "Chinese" is never returned; it only gets the entry past the check for an
    // empty name.
    if (language->code == "zh") return IsTraditionalChinese(parts.subtags) ? "ChineseTraditional" : "ChineseSimplified";
    return std::string(language->name);
}

std::string Locale::Iso3Language(std::string_view locale) {
    const Parts parts = Split(locale);
    if (const Language* language = Find(parts.language)) return std::string(language->iso3);
    // Locales written with a three-letter code ("ast_ES", "fil_PH") already carry it.
    if (parts.language.size() == 3 && IsLetters(parts.language)) return parts.language;
    // Reached by an empty locale and by "C" or "POSIX", whose lengths rule out a three-letter
    // code.
    return "Unknown";
}

}  // namespace platform::device
