// Checks the shipped language table, fonts and message texts in the built asset pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/data/Catalogue.h"
#include "core/data/DataTable.h"
#include "core/data/HintData.h"
#include "core/text/LocalizeManager.h"
#include "core/text/UtilText.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/TextLayout.h"

namespace {

// Shares one loaded language table among all tests of the suite. The tests work on static state in
// Util, so the order matters inside each one: load a language's texts first, then look them up.
// The two tests that change the default language set the first row again at their end, because
// later tests start from whatever is left behind.
class LocalizeDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
        ASSERT_TRUE(Util::InitLocalize());
    }
    // Runs once after the last test of the suite, not between tests, so nothing here undoes what a
    // single test has loaded.
    static void TearDownTestSuite() { core::LocalizeManager::Init(); }

    // Finds a row by its language name and returns a reference into the shared table. An unknown
    // name records a failure but does not stop the test: the caller gets an empty row. That row is
    // static because the reference has to outlive the call.
    static const core::LanguageData& RowNamed(std::string_view name) {
        for (const auto& row : Util::languageDataList)
            if (row.language == name) return row;
        static const core::LanguageData none;
        ADD_FAILURE() << "no language row " << name;
        return none;
    }
};

TEST_F(LocalizeDataTest, TableHoldsTheTwelveLanguagesWithEnglishFirst) {
    // The size is asserted first because front() on an empty vector is undefined. English has to
    // be the first row since other tests go back to the default language through front().
    ASSERT_EQ(Util::languageDataList.size(), 12u);
    EXPECT_EQ(Util::languageDataList.front().language, "English");
    for (const auto& row : Util::languageDataList)
        EXPECT_TRUE(core::LocalizeManager::TFAddressPrefix().contains(row.language)) << row.language;
}

TEST_F(LocalizeDataTest, EveryLanguageFontLoadsAndCoversItsScript) {
    // Nine of the twelve languages have samples here; the drawing test at the end covers the fonts
    // of all rows. U+8FD9 and U+9019 are the simplified and traditional forms of one character, so
    // each Chinese row is asked for the form its own script uses.
    const std::pair<const char*, std::vector<char32_t>> samples[] = {
        {"English", {U'A', U'z', U'0'}},
        {"French", {U'\u00E9'}},
        {"Indonesian", {U'g'}},
        {"Japanese", {U'\u3042', U'\u65E5', U'A'}},
        {"Korean", {U'\uD55C', U'A'}},
        {"ChineseSimplified", {U'\u4E2D', U'\u8FD9'}},
        {"ChineseTraditional", {U'\u4E2D', U'\u9019'}},
        {"Thai", {U'\u0E01', U'\uF700', U'\uF70A', U'\uF713', U'\uF71A', U'A'}},
        {"Hindi", {U'\u0915', U'\u093F', U'\u094D', U'1'}},
    };
    for (const auto& [language, glyphs] : samples) {
        auto font = Util::LoadFontAsset(RowNamed(language));
        ASSERT_TRUE(font) << language << ": " << font.error();
        for (char32_t glyph : glyphs)
            EXPECT_TRUE((*font)->HasGlyph(glyph)) << language << " U+" << std::hex << static_cast<uint32_t>(glyph);
    }
    // Goes through all 27 code points from U+F700 to U+F71A, of which the samples above hold only
    // four. They lie in Unicode's private use area, where no standard assigns characters, so a
    // Thai font cannot be expected to have them unless it was made with them.
    for (char32_t glyph = 0xF700; glyph <= 0xF71A; ++glyph) {
        auto thai = Util::LoadFontAsset(RowNamed("Thai"));
        ASSERT_TRUE(thai);
        EXPECT_TRUE((*thai)->HasGlyph(glyph)) << std::hex << static_cast<uint32_t>(glyph);
    }
}

TEST_F(LocalizeDataTest, SettingTheLanguageLoadsItsFont) {
    Util::SetDefaultLanguageData(RowNamed("Japanese"));
    ASSERT_TRUE(Util::fontAsset);
    // The face index picks one face out of a font file that may hold several. Seeing 0 for
    // Japanese and then 1 for Korean shows that the second call replaced the font and did not keep
    // the first.
    EXPECT_EQ(Util::fontAsset->FaceIndex(), 0);
    Util::SetDefaultLanguageData(RowNamed("Korean"));
    EXPECT_EQ(Util::fontAsset->FaceIndex(), 1);
    Util::SetDefaultLanguageData(Util::languageDataList.front());
}

TEST_F(LocalizeDataTest, EveryLanguageNamesEveryLanguage) {
    for (const auto& row : Util::languageDataList) {
        // Only the "Language" document is loaded for this row, which is enough because every
        // lookup in the loop body asks for that document.
        Util::LoadTFLocalizeData(row, "Language");
        for (const std::string label : {"Language_Setting", "Language_OK"})
            EXPECT_EQ(Util::GetLocalizeText("Language", label, &row).find("-- tf"), std::string::npos)
                << row.language << " " << label;
        // Each of the twelve rows is asked for the names of all twelve, its own included, which
        // makes 144 names. A missing text comes back as a string containing "-- tf", so a check
        // for an empty string alone would let it through.
        for (const auto& named : Util::languageDataList) {
            const std::string text = Util::GetLocalizeText("Language", "Language_" + named.language, &row);
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find("-- tf"), std::string::npos) << row.language << " lacks " << named.language;
        }
    }
}

TEST_F(LocalizeDataTest, RevisionIsShipped) {
    auto revision = Util::GetTFRevision();
    ASSERT_TRUE(revision);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "tf-12" passes and "x-tf-12" does not.
    EXPECT_EQ(revision->rfind("tf-", 0), 0u);
}

}  // namespace

namespace {

// Builds a label from a prefix and a zero-padded number: "Critname_", 7 and 3 give "Critname_007".
// The width is a minimum, so 1234 with 3 digits stays 1234, and a width of 1 adds no padding. The
// buffer holds 15 characters and the terminator, and snprintf cuts off anything longer.
std::string Numbered(const char* prefix, int number, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", digits, number);
    return prefix + std::string(buffer);
}

// True when the label has a real text in that language (not empty, not a missing-text marker).
::testing::AssertionResult HasText(std::string_view document, std::string_view label,
                                   const core::LanguageData& language) {
    // The language's texts must already be loaded, as every caller here does. Returning an
    // AssertionResult lets EXPECT_TRUE print the language, document, label and text found, and
    // still lets a caller test it like a bool and count failures itself.
    const std::string text = Util::GetLocalizeText(document, label, &language);
    if (!text.empty() && text.find("-- tf") == std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << language.language << " " << document << "/" << label << ": \"" << text
                                         << "\"";
}

// Every document and label the screens ask for in English.
TEST_F(LocalizeDataTest, EnglishHoldsEveryLabelTheAppAsksFor) {
    // Labels with fixed names are written out here, and those built from numbers are appended
    // further down, which is why the list is not const. A label that a screen newly asks for has
    // to be added by hand.
    std::vector<std::pair<const char*, std::vector<std::string>>> wanted = {
        {"ReferenceSelect", {"OK", "Cancel", "Yes", "No", "ON", "OFF", "Birthday", "Birthday_2", "Age_Unknown"}},
        {"SaveData",
         {"SaveDataRestored",
          "SaveDataInitialized",
          "SaveDataInitialized_Restore",
          "SaveData_Save_Failed",
          "SaveDataRestore_Button",
          "SaveDataRestore",
          "SaveDataRestore_Yes",
          "SaveDataRestore_No",
          "SaveDataRestoreDoubleCheck",
          "SaveDataRestoreDoubleCheck_Yes",
          "SaveDataRestoreDoubleCheck_No",
          "SaveDataRestore_Succeed",
          "SaveDataRestore_Succeed_OK",
          "SaveDataRestore_failed",
          "SaveDataRestore_failed_OK",
          "SaveDataChange",
          "SaveData_01",
          "SaveData_03",
          "SaveData_04",
          "SaveData_05",
          "SaveData_06",
          "SaveData_07",
          "SaveData_Create_01",
          "SaveData_Create_02",
          "SaveData_Create_03",
          "SaveData_Create_07",
          "SaveData_Create_12",
          "SaveData_Create_13",
          "SaveData_Create_14",
          "SaveData_Create_15",
          "SaveData_Create_16",
          "SaveData_Delete_01",
          "SaveData_Delete_03",
          "SaveData_Delete_07",
          "SaveData_Delete_11",
          "SaveData_Delete_12",
          "SaveData_Delete_13",
          "SaveData_Delete_15"}},
        {"Start",
         {"Strage_Empty_Error", "Strage_Empty_Error_OK", "Start_01", "Start_02", "Start_OK", "Force_Update_Confirming",
          "Force_Update", "Force_Update_CheckFailed", "Force_Update_CheckFailed2", "Backend_Start_Error"}},
        {"End", {"End_01"}},
        {"BrushTips", {"BrushTipsTitle"}},
        {"Roster",
         {"Roster", "Roster_02", "Roster_List_02", "Roster_New", "Roster_New_None", "Roster_None", "Roster_Detail_01",
          "Roster_Detail_01_1", "Roster_Detail_02", "Roster_Detail_02_1", "Roster_Detail_03", "Roster_Detail_04",
          "Roster_Detail_04_1", "Roster_Detail_04_1_One", "Roster_Detail_06"}},
        {"Costume_Main",
         {"CostumeFirst", "Costume_Main_02", "Costume_Main_02_Back", "Costume_Main_02_Settings", "Costume_Main_04",
          "Costume_Main_06", "Costume_AccessCheck", "Costume_AccessCheck2", "Costume_AccessCheck_Settings",
          "Costume_AccessCheck_Go", "Costume_Access_NG"}},
        {"Play",
         {"CritterComplete",
          "BrushTimeAttention",
          "Push_Attention",
          "Push_Attention_03",
          "Break",
          "Photo_Access_NG_2",
          "Get_Critter_Failed",
          "Hidden_Critter",
          "PhotoFirst",
          "BestShot",
          "PhotoSelect_Quit",
          "PhotoSelect_QuitFirst",
          "PhotoSelect",
          "PhotoSelect_OK",
          "PhotoSelect_Check",
          "PhotoSelect_Check_01",
          "PhotoSelect_Check_OK",
          "PhotoSelect_Check_Back",
          "Camera_01",
          "Camera_01_Back",
          "Camera_01_Settings",
          "Camera_03",
          "Camera_05",
          "Camera_NotFound",
          "Camera_OpenFailed",
          "Camera_Stopped",
          "Photo_AccessCheck",
          "Photo_AccessCheck2",
          "Photo_AccessCheck_Settings",
          "Photo_AccessCheck_Go",
          "Photo_Access_NG",
          "First_Play",
          "First_Play_03",
          "Play_Stop",
          "Get_Critter_Success",
          "Get_Critter_Success_01",
          "Get_Critter_Name",
          "Get_Costume_Name",
          "Get_Costume_OK",
          "Get_Medal",
          "Get_Medal_00",
          "Get_Medal_Name",
          "GetSeal",
          "GetSeal_02",
          "GetSeal_First",
          "GetSeal_OK"}},
        {"Flow",
         {"Birthday",
          "NewCritter",
          "First_Flow_18",
          "SaveDataDiscription",
          "First_Flow_20",
          "TOUFirstAccess",
          "TOUFirstCheckFailed",
          "TOUFirstCheckFailed2",
          "TransferMessage",
          "TransferMessage_OK",
          "TransferMessage_Back",
          "TOUUpdate",
          "First_Flow_05",
          "First_Flow_06",
          "First_Flow_07",
          "First_Flow_22",
          "First_Flow_24",
          "CritterChange_01",
          "CritterChange_02",
          "First_Flow",
          "CountryRegion",
          "First_Flow_02",
          "First_Flow_03",
          "First_Flow_04",
          "CountryRegion_Title",
          "CountryRegion_OK",
          "First_Flow_14",
          "First_Flow_Man",
          "First_Flow_Woman",
          "First_Flow_Unknown",
          "First_Flow_15",
          "First_Flow_16"}},
        {"Other",
         {"Other_Title", "Terms", "Other_Policy", "Terms_01", "Other_Credit", "Other_RegardingUseInformation",
          "Other_BrushTips", "Other_Support", "Other_Support_Message", "Terms_03", "Other_PolicyTitle", "Terms_06",
          "Terms_07"}},
        {"Credit", {"CreditTitle", "CreditType8"}},
        {"TOU", {"TOUtext"}},
        {"PP1", {"PP1text"}},
        {"PP2", {"PP2text"}},
        {"MainMenu", {"Main_Menu", "MainMenu_Bar", "MainMenu_MedalName"}},
        {"Title", {"Start", "Migration", "TitleVersion", "RightsNotice", "GooglePlayURL", "AppStoreURL"}},
        {"Push", {"Push_Title", "Push_Text"}},
        {"Advice", {"Advice_Title", "Advice_OK"}},
        {"BrushYourTeeth",
         {"Brush_Your_Teeth", "Brush_Your_Teeth_01", "Play_Time", "Play_Time_01", "Play_Time_02", "Play_Time_03",
          "Photo", "Photo_ON", "Photo_OFF", "Push_Notification", "Push_Notification_01", "Push_Notification_02",
          "Push_Notification_Time", "Push_Notification_Attention_01", "Push_Notification_Attention_03",
          "Push_Notification_Message"}},
        {"Menu", {"Menu", "Menu_01", "Menu_02", "Menu_03", "Menu_04", "Menu_05"}},
        {"DebugMenu",
         {"SoundSetting", "BGMSet", "SESet", "DebugMenu", "Boss", "Soon", "ShowRatio", "TapBrushing", "NoFaceTracking",
          "CritterEditor", "ShrinkTextHighlight", "ForceRatio", "ForceCritter", "DeleteAllData", "CrashData",
          "CrashBackUpData", "Version"}},
        {"RegardingUseInformation", {"UseInformationTitle", "Aagree", "Disagree", "Information_Text"}},
        {"Personal",
         {"Personal", "Personal_01", "Personal_09", "Personal_03", "Personal_07", "Personal_08", "Personal_06",
          "Personal_04", "Personal_05"}},
        {"Transition",
         {"Transition_01",
          "Transition_02",
          "Transition_ID",
          "Transition_Input_Title",
          "Transition_Input_02",
          "Transition_Input_03",
          "Transition_Input_04",
          "Transition_Input_ID",
          "Transition_Input_ID_Placeholder",
          "Transition_Input_Password",
          "Transition_Input_Password_Placeholder",
          "Transition_Create_Title",
          "Transition_Create_ID",
          "Transition_Create_Password",
          "Transition_Create_10",
          "Transition_Create_09",
          "Transition_Create_11",
          "Transition_Create_01",
          "Nodata",
          "Transition_Create_06",
          "Transition_Create_07",
          "Transition_Create_08",
          "Transition_Create_Copied",
          "Transition_Input_07",
          "Transition_Input_12",
          "Transition_Input_09",
          "Transition_Input_10",
          "Transition_Input_11",
          "UpperLimit",
          "UpperLimit_Yes",
          "UpperLimit_Title",
          "Transition_Create_04",
          "Transition_Input_05"}},
        {"Decoration",
         {"FirstMessage", "SealChoice", "SealChoiceFirst", "SealDelete", "BackCheck", "ScreenShotCheck",
          "Decoration_Message_ScreenShot", "Decoration_Message_ScreenShot_NG", "Decoration_Message_SealFull"}},
        {"Critter_Name", {"Critname_000"}},
        {"Critter_Type", {"Typename_000"}},
        {"Critter_height", {"Height_000"}},
        {"Critter_weight", {"Weight_000"}},
        {"Language", {"Language_Setting", "Language_OK"}},
    };
    // Returns a reference to the label list inside the entry, so that push_back below extends the
    // table itself; a copy would lose the additions. The document must be one listed above, and no
    // entry may be added to the outer list while such a reference is in use, as that could move
    // the entries.
    const auto labelsOf = [&wanted](std::string_view document) -> std::vector<std::string>& {
        const auto found =
            std::find_if(wanted.begin(), wanted.end(), [&](const auto& entry) { return entry.first == document; });
        return found->second;
    };
    // Labels the screens build from numbers.
    auto& tips = labelsOf("BrushTips");
    constexpr int TipPages = 5;
    // Each page has a text and a button label. Pages 1 to 4 end in "_Next" and page 5 in "_OK", so
    // five pages add ten labels, from "Brush_Tips_Page1" to "Brush_Tips_Page5_OK".
    for (int page = 1; page <= TipPages; ++page) {
        tips.push_back(Numbered("Brush_Tips_Page", page, 1));
        tips.push_back(Numbered("Brush_Tips_Page", page, 1) + (page < TipPages ? "_Next" : "_OK"));
    }
    auto& credits = labelsOf("Credit");
    // Name lines per credit section.
    const int creditNum[] = {1, 1, 12, 18, 9, 25, 11};
    // Adds a heading and its name lines for each section. Section 3 gives "CreditType3" and then
    // "CreditType3_01" to "CreditType3_12". The counts sum to 77, so with seven headings 84 labels
    // are added. "CreditType8" stands in the fixed list because it has no name lines. A section
    // added to the counts also needs the loop's limit raised.
    for (int section = 1; section <= 7; ++section) {
        credits.push_back(Numbered("CreditType", section, 1));
        for (int line = 1; line <= creditNum[section - 1]; ++line)
            credits.push_back(Numbered("CreditType", section, 1) + Numbered("_", line, 2));
    }
    auto& reminders = labelsOf("BrushYourTeeth");
    for (int slot = 1; slot <= 3; ++slot) reminders.push_back(Numbered("Push_Notification_Time_", slot, 2));
    // Award messages of a partner's costume, by award reason.
    auto& play = labelsOf("Play");
    for (int reason = 1; reason <= 5; ++reason) play.push_back(Numbered("Get_Costume_", reason, 2));

    const core::LanguageData& english = RowNamed("English");
    Util::LoadTFLocalizeData(english);
    for (const auto& [document, labels] : wanted)
        for (const std::string& label : labels) EXPECT_TRUE(HasText(document, label, english));

    // The advice scan collects "Advice_" + two digits; every age band needs advice of its own.
    const std::regex pattern("Advice_[0-9]{2}");
    std::vector<std::string> advice;
    for (const auto& label : Util::GetLabelNames("Advice", &english))
        if (std::regex_search(label, pattern)) advice.push_back(label);
    EXPECT_GE(advice.size(), 20u);
    for (const char band : {'1', '2', '3'}) {
        // Reads the age bands from the part between the first and the second dash. In
        // "Advice_07-23-1" the dashes are at 9 and 12, so two characters, "23", are taken, and the
        // advice serves bands 2 and 3. Without a second dash the length becomes huge and substr
        // takes the rest of the label. A label with no dash serves no band.
        const auto serves = [band](const std::string& label) {
            const auto dash = label.find('-');
            if (dash == std::string::npos) return false;
            return label.substr(dash + 1, label.find('-', dash + 1) - dash - 1).find(band) != std::string::npos;
        };
        // An advice that names several bands counts for each of them, so the three bands can reach
        // ten apiece with fewer than thirty labels.
        EXPECT_GE(std::count_if(advice.begin(), advice.end(), serves), 10) << "band " << band;
    }
}

// A label some catalogue row names, in the language that must hold it.
struct NamedLabel {
    std::string document;
    std::string label;
    // The language whose texts must hold the label. The collectors below pass 1, except for the
    // support pages, which name their own.
    int32_t languageId = 1;
    std::string row;
};

// Every label the shipped catalogue rows name has a text: names, types, heights and weights of the
// creatures, costume names and award messages, medal names, region names, hints and the support pages.
TEST_F(LocalizeDataTest, CatalogueRowsNameOnlyLabelsThatExist) {
    platform::Result<core::Catalogue> catalogue = core::Catalogue::Load();
    ASSERT_TRUE(catalogue) << catalogue.error();
    // This is a reference into the loaded catalogue, and the collectors below capture it by
    // reference in turn, so the catalogue has to stay alive until the last of them has run.
    const core::Catalogue::Tables& t = catalogue->GetTables();
    platform::Result<std::vector<core::HintData>> hints = core::DataTable::Load<core::HintData>("HintData");
    ASSERT_TRUE(hints) << hints.error();

    using Collect = std::function<void(std::vector<NamedLabel>&)>;
    // Pairs each table's name with a function that lists the labels its rows refer to. Nothing is
    // looked up yet: the loop after the list runs each collector and checks its labels in one
    // place, so a new table needs only another entry. Every lambda has a type of its own, and
    // std::function lets them share one array.
    const std::pair<const char*, Collect> tables[] = {
        {"CritterData",
         [&](auto& out) {
             // The labels are numbered by rosterNumber and not by id, while the id goes only into
             // the failure message. A creature with rosterNumber 12 needs "Critname_012",
             // "Height_012" and "Weight_012".
             for (const auto& c : t.critterDataList) {
                 const std::string row = "creature " + std::to_string(c.id);
                 out.push_back({"Critter_Name", Numbered("Critname_", c.rosterNumber, 3), 1, row});
                 out.push_back({"Critter_height", Numbered("Height_", c.rosterNumber, 3), 1, row});
                 out.push_back({"Critter_weight", Numbered("Weight_", c.rosterNumber, 3), 1, row});
                 // A type of zero or less means the slot is empty, so a creature with one type
                 // asks for one type name and a creature with none asks for none.
                 for (int32_t type : {c.type1, c.type2})
                     if (type > 0) out.push_back({"Critter_Type", Numbered("Typename_", type, 3), 1, row});
             }
         }},
        {"TypeData",
         [&](auto& out) {
             // Goes through the types themselves as well, so a type that no creature uses still
             // needs its name.
             for (const auto& type : t.typeDataList)
                 out.push_back(
                     {"Critter_Type", Numbered("Typename_", type.id, 3), 1, "type " + std::to_string(type.id)});
         }},
        {"CostumeData",
         [&](auto& out) {
             for (const auto& costume : t.costumeDataList) {
                 const std::string row = "costume " + std::to_string(costume.id);
                 // Numbers come from nameId with two digits, so costumes that share a nameId share
                 // a text. The award messages of partners' costumes go by reason and are covered
                 // in the English label test, which asks for reasons 1 to 5.
                 out.push_back({"Costume_Name", Numbered("Costume_Name_", costume.nameId, 2), 1, row});
                 // A partner's costume is announced by its award reason, any other by its name number.
                 if (costume.player <= 0) out.push_back({"Play", Numbered("Get_Costume_", costume.nameId, 2), 1, row});
             }
         }},
        {"TitleData",
         [&](auto& out) {
             for (const auto& title : t.titleDataList)
                 out.push_back(
                     {"Medal_Name", Numbered("Medal_Name_", title.id, 2), 1, "title " + std::to_string(title.id)});
         }},
        {"RegionData",
         [&](auto& out) {
             for (const auto& region : t.regionDataList)
                 out.push_back({"Flow", "CountryRegion_" + region.label, 1, "region " + std::to_string(region.id)});
         }},
        {"HintData",
         [&](auto& out) {
             for (const auto& hint : *hints)
                 out.push_back({hint.document, hint.label, 1, "hint " + std::to_string(hint.id)});
         }},
        {"LanguageData",
         [&](auto& out) {
             for (const auto& language : Util::languageDataList) {
                 const std::string row = "language " + language.language;
                 out.push_back({"Language", "Language_" + language.language, 1, row});
                 // Each support entry is a pair: the first number picks the label and the second
                 // is the id of the language that must hold it. The pair {2, 5} asks for
                 // "SupportURL2" in language 5, and any first number other than 2 asks for
                 // "SupportURL".
                 for (const auto* support : {&language.support1, &language.support2, &language.support3,
                                             &language.support4, &language.support5}) {
                     // Guards the two index accesses that follow. A failed ASSERT returns only
                     // from this lambda, so the labels collected up to then are still checked.
                     ASSERT_EQ(support->size(), 2u) << row;
                     out.push_back({"Other", (*support)[0] == 2 ? "SupportURL2" : "SupportURL", (*support)[1], row});
                 }
             }
         }},
    };
    for (const auto& [table, collect] : tables) {
        std::vector<NamedLabel> named;
        collect(named);
        // Without this an empty table would pass, since the loop over its labels would have
        // nothing to check.
        EXPECT_FALSE(named.empty()) << table;
        for (const NamedLabel& n : named) {
            const core::LanguageData* language = Util::GetLanguageData(n.languageId);
            // An unknown language id ends the whole test here, because the pointer is dereferenced
            // right after.
            ASSERT_NE(language, nullptr) << table << " " << n.row << " names language " << n.languageId;
            // Loaded for every label, as neighbouring labels may belong to different documents or
            // languages.
            Util::LoadTFLocalizeData(*language, n.document);
            EXPECT_TRUE(HasText(n.document, n.label, *language)) << table << " " << n.row;
        }
    }
}

}  // namespace

namespace {

// Every label of every English document has a text of its own in each of the other languages.
TEST_F(LocalizeDataTest, EveryLabelExistsInEveryLanguage) {
    std::vector<std::string> documents;
    // The document names come from the file names in the source tree, without their extension,
    // while the texts are looked up through the asset store, which reads the built pack.
    for (const auto& entry : std::filesystem::directory_iterator(BB_SOURCE_DIR "/assets/text/En/English"))
        if (entry.path().extension() == ".txt") documents.push_back(entry.path().stem().string());
    // A wrong or nearly empty folder would leave little to compare and let the test pass, so a
    // minimum number of documents is required.
    ASSERT_GE(documents.size(), 30u);
    const core::LanguageData& english = RowNamed("English");
    Util::LoadTFLocalizeData(english);
    for (const auto& row : Util::languageDataList) {
        Util::LoadTFLocalizeData(row);
        int missing = 0;
        // The labels are taken from English for every row, so a label that only another language
        // has goes unnoticed here. English is one of the rows too and is checked against its own
        // labels.
        for (const std::string& document : documents)
            for (const std::string& label : Util::GetLabelNames(document, &english)) {
                const ::testing::AssertionResult has = HasText(document, label, row);
                // The counter goes up only when a text is missing, because && skips its right side
                // otherwise. The first five are printed for each language and the check after the
                // loops gives the total: eight missing texts make five messages and a final 8.
                if (!has && ++missing <= 5) ADD_FAILURE() << has.message();
            }
        EXPECT_EQ(missing, 0) << row.language;
    }
}

}  // namespace

namespace {

// Every message of the pack, in each of the twelve languages, drawn with the font and fallbacks
// the app gives that language: no character may come out as the missing-glyph box. Texts that
// the documents show in the desktop's font (Japanese, Korean, Chinese, Thai) are drawn in it too.
TEST_F(LocalizeDataTest, EveryMessageDrawsWithoutMissingGlyphs) {
    std::vector<std::string> documents;
    for (const auto& entry : std::filesystem::directory_iterator(BB_SOURCE_DIR "/assets/text/En/English"))
        if (entry.path().extension() == ".txt") documents.push_back(entry.path().stem().string());
    const std::set<std::string> systemFontLanguages = {"Japanese", "Korean", "ChineseSimplified", "ChineseTraditional",
                                                       "Thai"};
    // Counts draws, not messages: a text drawn in two fonts adds two.
    int drawn = 0;
    for (const auto& row : Util::languageDataList) {
        // This call also replaces Util::fontAsset, so it has to come before the font list is built
        // from it.
        Util::SetDefaultLanguageData(row);
        ASSERT_TRUE(Util::fontAsset) << row.language;
        Util::LoadTFLocalizeData(row);
        std::vector<platform::render::FontRef> fonts{Util::fontAsset};
        if (systemFontLanguages.contains(row.language)) fonts.push_back(Util::SystemFont(row));
        int failures = 0;
        for (const std::string& document : documents) {
            // The labels come from the row's own language, unlike in the test before, so texts
            // that English lacks are drawn as well.
            for (const std::string& label : Util::GetLabelNames(document, &row)) {
                const std::string text = Util::GetLocalizeText(document, label, &row);
                // Parsed into spans first, so that markup in a message is handled as markup and
                // its characters are not looked up as glyphs.
                const auto spans = platform::render::RichText::Parse(text);
                for (const platform::render::FontRef& font : fonts) {
                    platform::render::TextStyle style;
                    style.font = font;
                    style.pixelSize = 24;
                    platform::render::TextMetrics metrics;
                    // Only the metrics matter, and the drawn result is dropped. Size 24 and width
                    // 600 are the same for all languages.
                    platform::render::TextLayout::Rasterize(spans, style, 600, &metrics);
                    ++drawn;
                    if (metrics.missingGlyphs == 0) continue;
                    std::string missing;
                    // Glyph id 0 is what a font uses for a character it lacks. The positions are
                    // gathered only after a failure, since this second layout pass is not needed
                    // for texts that draw completely.
                    for (const auto& glyph : platform::render::TextLayout::Glyphs(spans, style))
                        if (glyph.id == 0) missing += " @" + std::to_string(glyph.byte);
                    if (++failures <= 5)
                        ADD_FAILURE() << row.language << " " << document << "/" << label << " in "
                                      << font->Path().filename() << ": " << metrics.missingGlyphs << " missing at bytes"
                                      << missing << " of \"" << text.substr(0, 200) << "\"";
                }
            }
        }
        EXPECT_EQ(failures, 0) << row.language;
    }
    // More than 12000 draws must have happened; otherwise empty label lists could make the test
    // pass without drawing much.
    EXPECT_GT(drawn, 12 * 1000);
    Util::SetDefaultLanguageData(Util::languageDataList.front());
}

}  // namespace
