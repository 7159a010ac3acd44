/*
 * Decides which legal text to show and in which language and font, keeping no state between calls.
 * The region picks one of five locale names from the current language's row, and that name then
 * drives the forced language, the font and the choice of privacy text. Choose tests its cases in
 * order: rights notice, downloaded text, special privacy text, then the ordinary built-in text.
 */
#include "players/DocumentChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "core/services/AnalyticsEventManager.h"

namespace players {

namespace {

// Regions 1 to 4 have their own column; a missing region or another id uses the fifth. Null gives
// 5, id 3 gives 3 and id 7 gives 5, so the pickers' index n - 1 stays within 0 to 4.
template <class Pick>
std::string LocaleOf(const core::LanguageData& current, const core::RegionData* region, Pick pick) {
    const int32_t id = region ? region->id : 0;
    return pick(current, id >= 1 && id <= 4 ? id : 5);
}

// Only the text is lowercased, so the prefix must be lower case already. The cast matters because
// tolower is undefined for negative char values, which UTF-8 bytes can be.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string DocumentChoice::GetTermsLocale(const core::LanguageData& current, const core::RegionData* region) {
    return LocaleOf(current, region, [](const core::LanguageData& l, int n) {
        const std::array<const std::string*, 5> all{&l.terms1, &l.terms2, &l.terms3, &l.terms4, &l.terms5};
        return *all[static_cast<size_t>(n - 1)];
    });
}

std::string DocumentChoice::GetPrivacyLocale(const core::LanguageData& current, const core::RegionData* region) {
    return LocaleOf(current, region, [](const core::LanguageData& l, int n) {
        const std::array<const std::string*, 5> all{&l.privacy1, &l.privacy2, &l.privacy3, &l.privacy4, &l.privacy5};
        return *all[static_cast<size_t>(n - 1)];
    });
}

// The match is exact, including case. Names outside the table, such as "asia_en", give English.
std::string_view DocumentChoice::ForceLanguageName(std::string_view locale) {
    static constexpr std::pair<std::string_view, std::string_view> names[] = {
        {"fr", "French"},
        {"it", "Italian"},
        {"de", "German"},
        {"es", "Spanish"},
        {"zh_cn", "ChineseSimplified"},
        {"asia_zh_cn", "ChineseSimplified"},
        {"zh_tw", "ChineseTraditional"},
        {"asia_zh_tw", "ChineseTraditional"},
        {"ja", "Japanese"},
        {"ko", "Korean"},
        {"id", "Indonesian"},
        {"th", "Thai"},
    };
    for (const auto& [name, language] : names) {
        if (name == locale) return language;
    }
    return "English";
}

// By name: the table's ids are whatever households have stored, and need not follow any order.
const core::LanguageData* DocumentChoice::GetForceLanguageData(std::string_view locale,
                                                               const core::LanguageData& current,
                                                               const std::vector<core::LanguageData>& languages) {
    const std::string_view name = ForceLanguageName(locale);
    // Null means "stay with the current language", both here and when no row has the wanted name.
    if (name == current.language) return nullptr;
    const auto row = std::find_if(languages.begin(), languages.end(),
                                  [name](const core::LanguageData& l) { return l.language == name; });
    // Points into the caller's vector, so a stored Choice is valid only while that vector keeps
    // its elements in place.
    return row == languages.end() ? nullptr : &*row;
}

// Looks up the locale name in a list and does not inspect text: "ja" gives false, "fr" and "id"
// give true.
bool DocumentChoice::IsAscii(std::string_view locale) {
    static constexpr std::string_view systemFont[] = {"zh_cn", "asia_zh_cn", "zh_tw", "asia_zh_tw", "ja", "ko", "th"};
    return std::find(std::begin(systemFont), std::end(systemFont), locale) == std::end(systemFont);
}

bool DocumentChoice::IsSpecialPrivacy(std::string_view locale) {
    return locale == "asia_en" || locale == "asia_zh_cn" || locale == "asia_zh_tw";
}

// Puts a zero-width space after a '<' that begins one of the listed tags, so the tag is no longer
// recognised but looks the same to the reader. "<color=red>" and "<COLOR=red>" are both broken up,
// while "<b>" passes unchanged.
std::string DocumentChoice::EscapeRichText(std::string_view text) {
    static constexpr std::string_view zeroWidthSpace = "\xE2\x80\x8B";
    static constexpr std::string_view tags[] = {"color=", "/color>", "sprite="};
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        escaped += text[i];
        if (text[i] != '<') continue;
        // For a '<' at the very end this is an empty view, which matches no tag.
        const std::string_view rest = text.substr(i + 1);
        if (std::any_of(std::begin(tags), std::end(tags),
                        [&](std::string_view tag) { return StartsWithNoCase(rest, tag); }))
            escaped += zeroWidthSpace;
    }
    return escaped;
}

DocumentChoice::Choice DocumentChoice::Choose(int32_t docType, const core::LanguageData& current,
                                              const core::RegionData* region,
                                              const std::vector<core::LanguageData>& languages, int32_t nextTouVersion,
                                              const std::optional<std::string>& downloaded) {
    Choice choice;
    if (docType == DocTypeRightsNotice) {
        choice.screenName = core::AnalyticsEventManager::RightsNoticeScreen;
        choice.heading = "Terms_06";
        choice.document = "Other";
        choice.label = "Terms_07";
        return choice;
    }
    const bool privacy = docType == DocTypePrivacy;
    choice.screenName = privacy ? "Privacy" : "Terms";
    choice.heading = privacy ? "Other_PolicyTitle" : "Terms_03";
    const std::string locale = privacy ? GetPrivacyLocale(current, region) : GetTermsLocale(current, region);

    // Both conditions are needed: below version 1 a downloaded text is ignored and the built-in
    // one is used, for terms and privacy alike.
    if (nextTouVersion >= 1 && downloaded) {
        choice.downloaded = true;
        choice.text = EscapeRichText(*downloaded);
        choice.language = GetForceLanguageData(locale, current, languages);
        if (!IsAscii(locale)) choice.font = Font::System;
        return choice;
    }
    // These locales leave the language unset, unlike the ordinary case below. It has to be tested
    // first, or they would get PP1.
    if (privacy && IsSpecialPrivacy(locale)) {
        choice.document = "PP2";
        choice.label = "PP2text";
        return choice;
    }
    choice.document = privacy ? "PP1" : "TOU";
    choice.label = privacy ? "PP1text" : "TOUtext";
    // With locale "de" and French as the current language, this is the German row if the list has
    // one.
    choice.language = GetForceLanguageData(locale, current, languages);
    return choice;
}

}  // namespace players
