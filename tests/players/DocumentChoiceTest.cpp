/*
 * Checks how a legal text is chosen from the kind of document, the current language, the player's
 * region and any downloaded version. The region picks a locale, the locale decides the language
 * and whether the special privacy text applies, and Choose combines these into a document, label,
 * heading and font. A downloaded text replaces the built-in one if there is one for the locale,
 * and its markup is escaped first so that it is drawn as plain words. Languages are returned as
 * pointers into the caller's rows, with null meaning that the current language stays.
 */
#include "players/DocumentChoice.h"

#include <gtest/gtest.h>

#include "platform/render/RichText.h"

namespace players {
namespace {

using Font = DocumentChoice::Font;

// The pack's first eleven rows, in its order (German before Italian).
std::vector<core::LanguageData> Languages() {
    // Ids count from 1 and indexes from 0, so Japanese has id 8 and stands at rows[7], which the
    // tests below rely on.
    static constexpr const char* names[] = {
        "English",  "French", "German",     "Italian", "Spanish", "ChineseSimplified", "ChineseTraditional",
        "Japanese", "Korean", "Indonesian", "Thai"};
    std::vector<core::LanguageData> rows;
    for (int32_t id = 1; id <= 11; ++id) {
        core::LanguageData row;
        row.id = id;
        row.language = names[id - 1];
        rows.push_back(row);
    }
    return rows;
}

TEST(DocumentChoice, LocaleByRegion) {
    core::LanguageData english;  // terms ja ko en en id, privacy ja ko asia_en en id
    // Regions 1 to 5 pick the matching entry of the language's locale list. An unknown region,
    // such as 0 or 99, takes the last entry, here id, and so does a missing one.
    const struct {
        int32_t region;
        const char* terms;
        const char* privacy;
    } cases[] = {{1, "ja", "ja"}, {2, "ko", "ko"}, {3, "en", "asia_en"}, {4, "en", "en"},
                 {5, "id", "id"}, {0, "id", "id"}, {99, "id", "id"}};
    for (const auto& c : cases) {
        const core::RegionData region{c.region, "x"};
        EXPECT_EQ(DocumentChoice::GetTermsLocale(english, &region), c.terms) << c.region;
        EXPECT_EQ(DocumentChoice::GetPrivacyLocale(english, &region), c.privacy) << c.region;
    }
    EXPECT_EQ(DocumentChoice::GetTermsLocale(english, nullptr), "id");
}

TEST(DocumentChoice, LocaleLanguagesAndFonts) {
    // The ascii column is true for the languages written in Latin letters, and special marks the
    // asia_ variants, which share their language with the plain locale. An empty locale counts as
    // English.
    const struct {
        const char* locale;
        const char* language;
        bool ascii;
        bool special;
    } cases[] = {
        {"fr", "French", true, false},
        {"it", "Italian", true, false},
        {"de", "German", true, false},
        {"es", "Spanish", true, false},
        {"zh_cn", "ChineseSimplified", false, false},
        {"asia_zh_cn", "ChineseSimplified", false, true},
        {"zh_tw", "ChineseTraditional", false, false},
        {"asia_zh_tw", "ChineseTraditional", false, true},
        {"ja", "Japanese", false, false},
        {"ko", "Korean", false, false},
        {"id", "Indonesian", true, false},
        {"th", "Thai", false, false},
        {"en", "English", true, false},
        {"asia_en", "English", true, true},
        {"", "English", true, false},
    };
    const auto languages = Languages();
    for (const auto& c : cases) {
        EXPECT_EQ(DocumentChoice::ForceLanguageName(c.locale), c.language) << c.locale;
        // The row found is the one of that name, whatever its id.
        const core::LanguageData* row = DocumentChoice::GetForceLanguageData(c.locale, languages[0], languages);
        if (std::string_view(c.language) == "English") {
            EXPECT_EQ(row, nullptr) << c.locale;
        } else {
            ASSERT_NE(row, nullptr) << c.locale;
            EXPECT_EQ(row->language, c.language) << c.locale;
        }
        EXPECT_EQ(DocumentChoice::IsAscii(c.locale), c.ascii) << c.locale;
        EXPECT_EQ(DocumentChoice::IsSpecialPrivacy(c.locale), c.special) << c.locale;
    }
    const auto rows = Languages();
    // Compares addresses, not contents: the result points into the vector passed in, which
    // therefore has to outlive it.
    EXPECT_EQ(DocumentChoice::GetForceLanguageData("ja", rows[0], rows), &rows[7]);
    EXPECT_EQ(DocumentChoice::GetForceLanguageData("ja", rows[7], rows), nullptr);  // already current
    // Without a row for the wanted language the result is null as well, so the text stays in the
    // current one.
    EXPECT_EQ(DocumentChoice::GetForceLanguageData("ja", rows[0], {}), nullptr);
}

TEST(DocumentChoice, BuiltInTexts) {
    const auto rows = Languages();
    const core::LanguageData& english = rows[0];
    const core::RegionData asia{3, "Asia"};
    const core::RegionData japan{1, "Japan"};

    // Kind 2 is the privacy policy. Region 3 leads to asia_en, a special locale, hence PP2; its
    // language is English, already current, so none is forced.
    const auto privacyAsia = DocumentChoice::Choose(2, english, &asia, rows, 0, std::nullopt);
    EXPECT_EQ(privacyAsia.document, "PP2");
    EXPECT_EQ(privacyAsia.label, "PP2text");
    EXPECT_EQ(privacyAsia.language, nullptr);  // the current language
    EXPECT_EQ(privacyAsia.screenName, "Privacy");
    EXPECT_EQ(privacyAsia.heading, "Other_PolicyTitle");

    // Region 1 leads to ja, which is not special, so the ordinary PP1 is used and the language is
    // forced to Japanese.
    const auto privacyJapan = DocumentChoice::Choose(2, english, &japan, rows, 0, std::nullopt);
    EXPECT_EQ(privacyJapan.document, "PP1");
    EXPECT_EQ(privacyJapan.language, &rows[7]);

    const auto terms = DocumentChoice::Choose(1, english, &japan, rows, 0, std::nullopt);
    EXPECT_EQ(terms.document, "TOU");
    EXPECT_EQ(terms.label, "TOUtext");
    EXPECT_EQ(terms.language, &rows[7]);
    EXPECT_EQ(terms.heading, "Terms_03");
    EXPECT_FALSE(terms.downloaded);

    // Kind 3 is the rights text, which is built in only: the version 4 and the text passed along
    // are both ignored.
    const auto rights = DocumentChoice::Choose(3, english, &japan, rows, 4, std::string("ignored"));
    EXPECT_EQ(rights.document, "Other");
    EXPECT_EQ(rights.label, "Terms_07");
    EXPECT_EQ(rights.heading, "Terms_06");
    EXPECT_FALSE(rights.downloaded);
}

TEST(DocumentChoice, DownloadedTextsAndTheirFont) {
    const auto rows = Languages();
    const core::LanguageData& english = rows[0];
    const core::RegionData japan{1, "Japan"};
    const core::RegionData usa{4, "USA"};

    const auto ja = DocumentChoice::Choose(1, english, &japan, rows, 2, std::string("規約"));
    EXPECT_TRUE(ja.downloaded);
    EXPECT_EQ(ja.text, "規約");
    // The font follows the locale: ja is not an ASCII locale and gets the system font, while en
    // below stays with the language's own font.
    EXPECT_EQ(ja.font, Font::System);

    const auto en = DocumentChoice::Choose(2, english, &usa, rows, 2, std::string("Policy"));
    EXPECT_TRUE(en.downloaded);
    EXPECT_EQ(en.font, Font::Language);
    EXPECT_EQ(en.language, nullptr);

    // A version without the locale's document keeps the built-in text.
    const auto missing = DocumentChoice::Choose(1, english, &usa, rows, 2, std::nullopt);
    EXPECT_FALSE(missing.downloaded);
    EXPECT_EQ(missing.document, "TOU");
}

TEST(DocumentChoice, DownloadedMarkupIsShownAsWritten) {
    // Mixes a colour tag, an upper-case sprite tag, a bold tag and a lone less-than sign, so that
    // both markup and ordinary text are covered.
    const std::string hostile = "a <color=#FF0000>red</color> <SPRITE=3> <b>b</b> 1 < 2";
    const std::string escaped = DocumentChoice::EscapeRichText(hostile);
    std::string shown;
    for (const auto& span : platform::render::RichText::Parse(escaped)) {
        EXPECT_FALSE(span.color.has_value());
        EXPECT_EQ(span.sprite, -1);
        shown += span.text;
    }
    // What is drawn reads as the file wrote it; only invisible zero-width spaces were added.
    for (size_t at; (at = shown.find("\xE2\x80\x8B")) != std::string::npos;) shown.erase(at, 3);
    EXPECT_EQ(shown, hostile);
    // Unescaped, the same text would colour and place a sprite.
    bool styled = false;
    for (const auto& span : platform::render::RichText::Parse(hostile))
        styled = styled || span.color || span.sprite >= 0;
    EXPECT_TRUE(styled);
    // A less-than sign that opens no tag is left alone, with nothing added.
    EXPECT_EQ(DocumentChoice::EscapeRichText("plain < text"), "plain < text");
    const auto rows = Languages();
    // Choose does the escaping itself, so callers pass the downloaded text as it came and must not
    // escape it beforehand.
    const auto downloaded = DocumentChoice::Choose(1, rows[0], nullptr, rows, 1, hostile);
    EXPECT_EQ(downloaded.text, escaped);
}

}  // namespace
}  // namespace players
