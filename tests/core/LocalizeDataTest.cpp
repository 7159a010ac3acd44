// Checks the shipped language table, fonts and message texts in the built asset pack.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/LocalizeManager.h"
#include "core/UtilText.h"
#include "platform/assets/AssetStore.h"

namespace {

class LocalizeDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
        ASSERT_TRUE(Util::InitLocalize());
    }
    static void TearDownTestSuite() { core::LocalizeManager::Init(); }

    static const core::LanguageData& RowNamed(std::string_view name) {
        for (const auto& row : Util::languageDataList)
            if (row.language == name) return row;
        static const core::LanguageData none;
        ADD_FAILURE() << "no language row " << name;
        return none;
    }
};

TEST_F(LocalizeDataTest, TableHoldsTheTwelveLanguagesWithEnglishFirst) {
    ASSERT_EQ(Util::languageDataList.size(), 12u);
    EXPECT_EQ(Util::languageDataList.front().language, "English");
    for (const auto& row : Util::languageDataList)
        EXPECT_TRUE(core::LocalizeManager::TFAddressPrefix().contains(row.language)) << row.language;
}

TEST_F(LocalizeDataTest, EveryLanguageFontLoadsAndCoversItsScript) {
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
        for (char32_t glyph : glyphs) EXPECT_TRUE((*font)->HasGlyph(glyph)) << language << " U+" << std::hex << static_cast<uint32_t>(glyph);
    }
    for (char32_t glyph = 0xF700; glyph <= 0xF71A; ++glyph) {
        auto thai = Util::LoadFontAsset(RowNamed("Thai"));
        ASSERT_TRUE(thai);
        EXPECT_TRUE((*thai)->HasGlyph(glyph)) << std::hex << static_cast<uint32_t>(glyph);
    }
}

TEST_F(LocalizeDataTest, SettingTheLanguageLoadsItsFont) {
    Util::SetDefaultLanguageData(RowNamed("Japanese"));
    ASSERT_TRUE(Util::fontAsset);
    EXPECT_EQ(Util::fontAsset->FaceIndex(), 0);
    Util::SetDefaultLanguageData(RowNamed("Korean"));
    EXPECT_EQ(Util::fontAsset->FaceIndex(), 1);
    Util::SetDefaultLanguageData(Util::languageDataList.front());
}

TEST_F(LocalizeDataTest, EveryLanguageNamesEveryLanguage) {
    for (const auto& row : Util::languageDataList) {
        Util::LoadTFLocalizeData(row, "Language");
        for (const std::string label : {"Language_Setting", "Language_OK"})
            EXPECT_EQ(Util::GetLocalizeText("Language", label, &row).find("-- tf"), std::string::npos)
                << row.language << " " << label;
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
    EXPECT_EQ(revision->rfind("tf-", 0), 0u);
}

}  // namespace

namespace {

// Every document and label the screens ask for in English.
TEST_F(LocalizeDataTest, EnglishHoldsEveryLabelTheAppAsksFor) {
    const std::pair<const char*, std::vector<const char*>> wanted[] = {
        {"ReferenceSelect", {"OK", "Yes", "No", "ON", "OFF", "Birthday", "Birthday_2", "Age_Unknown"}},
        {"SaveData", {"SaveDataRestored", "SaveDataInitialized", "SaveDataRestore_Button", "SaveDataRestore",
                      "SaveDataRestore_Yes", "SaveDataRestore_No", "SaveDataRestoreDoubleCheck",
                      "SaveDataRestoreDoubleCheck_Yes", "SaveDataRestoreDoubleCheck_No", "SaveDataRestore_Succeed",
                      "SaveDataRestore_Succeed_OK", "SaveDataRestore_failed", "SaveDataRestore_failed_OK", "SaveDataChange",
                      "SaveData_01", "SaveData_03", "SaveData_04", "SaveData_05", "SaveData_06", "SaveData_07",
                      "SaveData_Create_01", "SaveData_Create_02", "SaveData_Create_03", "SaveData_Create_07",
                      "SaveData_Create_12", "SaveData_Create_13", "SaveData_Create_14", "SaveData_Create_15",
                      "SaveData_Create_16", "SaveData_Delete_01", "SaveData_Delete_03", "SaveData_Delete_07",
                      "SaveData_Delete_11", "SaveData_Delete_12", "SaveData_Delete_13", "SaveData_Delete_15"}},
        {"Start", {"Strage_Empty_Error", "Strage_Empty_Error_OK", "Start_01", "Start_02", "Start_OK",
                   "Force_Update_Confirming", "Force_Update", "Force_Update_CheckFailed", "Force_Update_CheckFailed2"}},
        {"End", {"End_01"}},
        {"BrushTips", {"BrushTipsTitle", "Brush_Tips_Page1", "Brush_Tips_Page1_Next", "Brush_Tips_Page4_Next",
                       "Brush_Tips_Page5", "Brush_Tips_Page5_OK"}},
        {"Roster", {"Roster_New", "Roster_None", "Roster_Detail_01", "Roster_Detail_02", "Roster_Detail_03",
                    "Roster_Detail_04", "Roster_Detail_06"}},
        {"Costume_Main", {"CostumeFirst", "Costume_Main_02", "Costume_Main_02_Back", "Costume_Main_02_Settings",
                          "Costume_Main_04", "Costume_Main_06", "Costume_AccessCheck", "Costume_AccessCheck2",
                          "Costume_AccessCheck_Settings", "Costume_AccessCheck_Go", "Costume_Access_NG"}},
        {"Play", {"CritterComplete", "BrushTimeAttention", "Push_Attention", "Push_Attention_03", "Break",
                  "Photo_Access_NG_2", "Get_Critter_Failed", "Hidden_Critter", "PhotoFirst", "BestShot",
                  "PhotoSelect_Quit", "PhotoSelect_QuitFirst", "PhotoSelect", "PhotoSelect_OK", "PhotoSelect_Check",
                  "PhotoSelect_Check_01", "PhotoSelect_Check_OK", "PhotoSelect_Check_Back", "Camera_01", "Camera_01_Back",
                  "Camera_01_Settings", "Camera_03", "Camera_05", "Photo_AccessCheck", "Photo_AccessCheck2",
                  "Photo_AccessCheck_Settings", "Photo_AccessCheck_Go", "Photo_Access_NG", "Get_Costume_01",
                  "Get_Costume_05", "Get_Costume_Name", "Get_Medal", "Get_Medal_Name"}},
        {"Flow", {"Birthday", "NewCritter", "First_Flow_18", "SaveDataDiscription", "First_Flow_20", "TOUFirstAccess",
                  "TOUFirstCheckFailed", "TOUFirstCheckFailed2", "TransferMessage", "TransferMessage_OK",
                  "TransferMessage_Back", "TOUUpdate", "First_Flow_05", "First_Flow_06", "First_Flow_07", "First_Flow_22",
                  "First_Flow_24", "CritterChange_01", "CritterChange_02", "First_Flow", "CountryRegion", "First_Flow_02",
                  "First_Flow_03", "First_Flow_04", "CountryRegion_Title", "CountryRegion_OK", "First_Flow_14",
                  "First_Flow_Man", "First_Flow_Woman", "First_Flow_Unknown", "First_Flow_15", "First_Flow_16"}},
        {"Other", {"Terms", "Other_Policy", "Other_Support_Message", "Other_PolicyTitle", "Terms_03", "Terms_06",
                   "Terms_07", "CreditTitle", "CreditType8"}},
        {"TOU", {"TOUtext"}},
        {"PP1", {"PP1text"}},
        {"PP2", {"PP2text"}},
        {"MainMenu", {"Main_Menu", "MainMenu_Bar", "MainMenu_MedalName"}},
        {"Title", {"Start", "Migration", "TitleVersion", "GooglePlayURL", "AppStoreURL", "SupportURL", "SupportURL2"}},
        {"Push", {"Push_Title", "Push_Text"}},
        {"Advice", {"Advice_Title", "Advice_OK"}},
        {"BrushYourTeeth", {"Brush_Your_Teeth", "Brush_Your_Teeth_01", "Play_Time", "Play_Time_01", "Play_Time_02",
                            "Play_Time_03", "Photo", "Photo_ON", "Photo_OFF", "Push_Notification", "Push_Notification_01",
                            "Push_Notification_02", "Push_Notification_Time", "Push_Notification_Time_01",
                            "Push_Notification_Time_02", "Push_Notification_Time_03", "Push_Notification_Attention_01",
                            "Push_Notification_Attention_03", "Push_Notification_Message"}},
        {"Menu", {"Menu", "Menu_01", "Menu_02", "Menu_03", "Menu_04", "Menu_05"}},
        {"DebugMenu", {"SoundSetting", "BGMSet", "SESet"}},
        {"RegardingUseInformation", {"UseInformationTitle", "Aagree", "Disagree", "Information_Text"}},
        {"Personal", {"Personal", "Personal_01", "Personal_09", "Personal_03", "Personal_07", "Personal_08",
                      "Personal_06", "Personal_04", "Personal_05"}},
        {"Transition", {"Transition_01", "Transition_02", "Transition_ID", "Transition_Input_Title",
                        "Transition_Input_02", "Transition_Input_03", "Transition_Input_04", "Transition_Input_ID",
                        "Transition_Input_ID_Placeholder", "Transition_Input_Password",
                        "Transition_Input_Password_Placeholder", "Transition_Create_Title", "Transition_Create_ID",
                        "Transition_Create_Password", "Transition_Create_10", "Transition_Create_09",
                        "Transition_Create_11", "Transition_Create_01", "Nodata", "Transition_Create_06",
                        "Transition_Create_07", "Transition_Create_08", "Transition_Create_Copied", "Transition_Input_07",
                        "Transition_Input_12", "Transition_Input_09", "Transition_Input_10", "Transition_Input_11",
                        "UpperLimit", "UpperLimit_Yes", "UpperLimit_Title", "Transition_Create_04", "Transition_Input_05"}},
        {"Decoration", {"FirstMessage", "SealChoice", "SealChoiceFirst", "SealDelete", "BackCheck", "ScreenShotCheck",
                        "Decoration_Message_ScreenShot", "Decoration_Message_ScreenShot_NG", "Decoration_Message_SealFull"}},
        {"Critter_Name", {"Critname_000", "Critname_001", "Critname_154", "Critname_155"}},
        {"Critter_Type", {"Typename_000"}},
        {"Critter_height", {"Height_000"}},
        {"Critter_weight", {"Weight_000"}},
        {"Costume_Name", {"Costume_Name_01"}},
        {"Medal_Name", {"Medal_Name_01"}},
    };
    const core::LanguageData& english = RowNamed("English");
    Util::LoadTFLocalizeData(english);
    for (const auto& [document, labels] : wanted) {
        for (const char* label : labels) {
            const std::string text = Util::GetLocalizeText(document, label, &english);
            EXPECT_FALSE(text.empty()) << document << "/" << label;
            EXPECT_EQ(text.find("-- tf"), std::string::npos) << document << "/" << label << ": " << text;
        }
    }
    // Advice labels the advice scan collects.
    const std::regex pattern("Advice_[0-9]{2}");
    int advice = 0;
    for (const auto& label : Util::GetLabelNames("Advice", &english)) advice += std::regex_search(label, pattern) ? 1 : 0;
    EXPECT_GE(advice, 1);
}

}  // namespace
