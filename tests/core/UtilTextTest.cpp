/*
 * Checks how the text helpers choose a language row, fill placeholders, look up localized texts
 * and give a label its font. The rows are in the static Util::languageDataList, which the fixture
 * swaps for three known rows and puts back after each test. The lookup test initialises
 * LocalizeManager before it asks for texts. The font test stands outside the fixture and sets the
 * default language itself.
 */
#include "core/text/UtilText.h"

#include <gtest/gtest.h>

#include "core/text/LocalizeManager.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/LogCapture.h"
#include "platform/ui/Label.h"

namespace {

core::LanguageData Row(int32_t id, std::string language, int32_t region = 0) {
    core::LanguageData row;
    row.id = id;
    row.language = std::move(language);
    row.regionId = region;
    return row;
}

class UtilTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Util::languageDataList;
        // The ids differ from the list positions, and the first row, the fallback, has an id that
        // no other row shares, so a fallback cannot be mistaken for a real match.
        Util::languageDataList = {Row(1, "English", 4), Row(8, "Japanese", 1), Row(12, "Hindi", 3)};
    }
    void TearDown() override { Util::languageDataList = saved; }
    std::vector<core::LanguageData> saved;
};

TEST_F(UtilTextTest, ResolvesTheLanguageRow) {
    struct Case {
        const char* name;
        int32_t languageId;
        const char* system;
        const char* iso3;
        int32_t expectedId;
    };
    // A positive id is looked up by id alone, so 8 wins over an English system. With 0 or -1 the
    // system name decides, and "Unknown" turns to the three-letter code, where "hin" picks Hindi.
    // A lookup that fails takes the first row: 99 on a Japanese system gives 1, not 8.
    const Case cases[] = {
        {"system language by name", 0, "Japanese", "jpn", 8},
        {"unknown with hin is Hindi", 0, "Unknown", "hin", 12},
        {"unknown without hin is the first row", -1, "Unknown", "swe", 1},
        {"name without a row is the first row", 0, "Swedish", "swe", 1},
        {"stored id", 8, "English", "eng", 8},
        {"stored id without a row is the first row", 99, "Japanese", "jpn", 1},
    };
    for (const Case& c : cases) {
        const std::string iso3 = c.iso3;
        const core::LanguageData* row = Util::ResolveLanguageData(c.languageId, c.system, [&iso3] { return iso3; });
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->id, c.expectedId) << c.name;
    }
    Util::languageDataList.clear();
    // With no rows there is no first row to fall back on, so the result is null. The callable is
    // empty here and must not be called.
    EXPECT_EQ(Util::ResolveLanguageData(0, "English", {}), nullptr);
}

TEST_F(UtilTextTest, ReplacesEveryOccurrenceOfThePlaceholder) {
    // The name is matched together with its braces, so {AB} and the bare A stay.
    EXPECT_EQ(Util::GetReplaceText("{A} and {A}, not {AB} or A", "A", "x"), "x and x, not {AB} or A");
    // The inserted value is not searched again; otherwise replacing {A} by {A} would never end.
    EXPECT_EQ(Util::GetReplaceText("{A}", "A", "{A}"), "{A}");
    EXPECT_EQ(Util::GetReplaceText("none", "A", "x"), "none");
}

TEST_F(UtilTextTest, LanguageWithoutATableRowGivesEmptyTexts) {
    platform::LogCapture log;  // no project file is needed here
    core::LocalizeManager::Init();
    // The name matches a listed row but the id does not, and the id decides.
    const core::LanguageData stranger = Row(42, "English");
    EXPECT_EQ(Util::GetLocalizeText("Play", "Hello", &stranger), "");
    EXPECT_TRUE(Util::GetLabelNames("Play", &stranger).empty());
    const core::LanguageData english = Row(1, "English");
    // Id 1 is in the list, so the lookup gets as far as the text document, and its absence shows
    // as a visible message instead of an empty text.
    EXPECT_EQ(Util::GetLocalizeText("Play", "Hello", &english), "-- tf document not found --");
    EXPECT_EQ(Util::GetLanguageData(8)->language, "Japanese");
    EXPECT_EQ(Util::GetLanguageData(7), nullptr);
}

}  // namespace

namespace {

TEST(UtilTextSetText, SetsTheLanguageFontThenTheText) {
    platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
    core::LanguageData thai;
    thai.fontName = "Garuda";
    core::LanguageData english;
    english.fontName = "NotoSans";
    // Has to come before the first SetText, which is given no language and so uses the default
    // font.
    Util::SetDefaultLanguageData(english);
    platform::ui::Label label;
    Util::SetText(label, "Hello");
    EXPECT_EQ(label.GetText(), "Hello");
    EXPECT_EQ(label.GetFont(), Util::fontAsset);
    // The three bytes are U+0E01, a Thai letter. The language passed in takes the place of the
    // default for this call.
    Util::SetText(label, "\xE0\xB8\x81", &thai);
    ASSERT_TRUE(label.GetFont());
    // U+F700 is in the private use area, so having this glyph is the sign that the label now holds
    // the Thai font.
    EXPECT_TRUE(label.GetFont()->HasGlyph(0xF700));
}

}  // namespace
