#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/LanguageData.h"
#include "core/data/RegionData.h"

namespace players {

// Which text the document panel shows: the terms of use, the privacy policy or the rights notice,
// chosen by the region and the current language, from the built-in messages or from the
// documents downloaded by the terms-of-use manager, and in which language and font.
class DocumentChoice {
public:
    static constexpr int32_t DocTypeTerms = 1;
    static constexpr int32_t DocTypePrivacy = 2;
    static constexpr int32_t DocTypeRightsNotice = 3;

    enum class Font {
        Language,  // the shown language's own font
        System,    // the device's system font (scripts the bundled fonts do not cover)
    };

    struct Choice {
        // Analytics screen name and the heading's label (document "Other").
        std::string screenName;
        std::string heading;
        // A built-in message (document and label), or the downloaded text when `downloaded`.
        std::string document;
        std::string label;
        bool downloaded = false;
        // Ready for the rich-text label: markup of the downloaded file is shown as written.
        std::string text;
        // The language the text is looked up and drawn in; nullptr: the current one.
        const core::LanguageData* language = nullptr;
        Font font = Font::Language;
    };

    // The locale of a region: the language row's first to fourth entry for regions 1 to 4, the
    // fifth for any other region (or none).
    static std::string GetTermsLocale(const core::LanguageData& current, const core::RegionData* region);
    static std::string GetPrivacyLocale(const core::LanguageData& current, const core::RegionData* region);

    // The name of the language a document locale is written in (a `LanguageData::language`);
    // English for any locale not listed.
    static std::string_view ForceLanguageName(std::string_view locale);
    // The language row of a locale, or nullptr when it is the current language (or no row has it).
    static const core::LanguageData* GetForceLanguageData(std::string_view locale, const core::LanguageData& current,
                                                          const std::vector<core::LanguageData>& languages);
    // Locales whose downloaded text the bundled fonts draw; the others use the system font.
    static bool IsAscii(std::string_view locale);
    // Asian English and Chinese privacy locales have a built-in policy of their own.
    static bool IsSpecialPrivacy(std::string_view locale);

    // Shows rich-text markup of a text that is not ours as written: the label's colour and
    // sprite tags are broken with an invisible zero-width space after their "<".
    static std::string EscapeRichText(std::string_view text);

    // `nextTouVersion` is the terms manager's version (below 1: nothing downloaded); `downloaded`
    // its document for the locale. A downloaded version without that document falls back to the
    // built-in text rather than showing an empty page.
    static Choice Choose(int32_t docType, const core::LanguageData& current, const core::RegionData* region,
                         const std::vector<core::LanguageData>& languages, int32_t nextTouVersion,
                         const std::optional<std::string>& downloaded);
};

}  // namespace players
