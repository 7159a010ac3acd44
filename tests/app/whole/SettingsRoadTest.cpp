// The settings road on the whole app: the settings menu from home, the language switch that
// relabels every screen at once, the brushing settings, the others menu with its documents,
// credits and tips, and the Back key through them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/data/Util.h"
#include "core/save/SaveData.h"
#include "core/text/UtilText.h"
#include "core/ui/UISwitchToggle.h"
#include "platform/base/Clock.h"
#include "platform/scene/Node.h"
#include "platform/ui/ScrollView.h"
#include "players/Credits.h"
#include "players/DeveloperSettingsPanel.h"
#include "players/Document.h"
#include "players/Settings.h"
#include "shell/RestoreButton.h"
#include "tests/app/AppFixture.h"
#include "tests/app/whole/SharedScripts.h"

namespace {

using State = shell::MainController::State;

class SettingsRoad : public AppFixture {
protected:
    // One player who has done every first-time step, in English, region 1.
    void WriteHousehold(bool restoreOffered = false) {
        AppFixture::WriteHousehold(
            {.global = [restoreOffered](core::GlobalData& global) { global.isRollbackables[0] = restoreOffered; },
             .player = [](core::PlayerData& player) { player.birthHide = false; }});
    }

    void ReachHomeAndOpenSettings(bool restoreOffered = false) {
        WriteHousehold(restoreOffered);
        OpenSettings();
    }
    // The household already written: home, then the settings.
    void OpenSettings() {
        ASSERT_EQ(Play(app_scripts::EnterHome), 0);
        RunFor(1.0f);
        Controller().ShowSettings();
        RunFor(2.0f);
        ASSERT_EQ(Status(), State::SETTINGS);
    }
};

TEST_F(SettingsRoad, LanguageSwitchRelabelsEveryScreenAndIsSaved) {
    ReachHomeAndOpenSettings();
    ASSERT_EQ(Continue(R"(
shot settings-menu.png
tap Settings/Menu/Tray/Content/LanguageSelector
wait 1.5
tap Settings/LanguageSelector/Box/Scroll/Content/Row8
wait 0.3
tap Settings/LanguageSelector/Ok
wait 2
shot settings-menu-japanese.png
expect-text Settings/Menu/Heading/Label 設定
tap Settings/Menu/Tray/Content/Others
wait-state OTHERS 5
wait 1.5
expect-text Others/Menu/Heading/Label そのほか
)"),
              0);
    EXPECT_EQ(Controller().globalData.languageId, 8);
    EXPECT_EQ(Util::defaultLanguageData.language, "Japanese");
    // Screens not shown yet were relabelled too.
    core::SaveData stored{std::string(shell::MainController::SaveDataKey)};
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.GetClass(shell::MainController::GlobalDataKey, core::GlobalData{}).languageId, 8);
}

// The developer switches are set while the app starts, before its texts are loaded: each one
// still says its state once the launch screen is up ("Boss appears" on, the others off).
TEST_F(SettingsRoad, TheDeveloperSwitchesSayTheirStateFromStartUpOn) {
    ASSERT_EQ(Play("wait-state LAUNCH 5\nwait 0.5\n"), 0);
    players::DeveloperSettingsPanel& panel = Controller().settings->Developer();
    for (const auto which : {players::DeveloperSettingsPanel::Boss, players::DeveloperSettingsPanel::Soon}) {
        const core::UISwitchToggle& toggle = panel.SwitchToggle(which);
        EXPECT_EQ(toggle.label->GetText(), Util::GetLocalizeText("ReferenceSelect", toggle.isOn() ? "ON" : "OFF"));
        EXPECT_FLOAT_EQ(toggle.label->color.a, 1.0f);
    }
    EXPECT_TRUE(panel.SwitchToggle(players::DeveloperSettingsPanel::Boss).isOn());
}

// An offered snapshot puts the restore button under the menu, and it leaves with the menu.
TEST_F(SettingsRoad, RestoreButtonStandsUnderTheMenu) {
    ReachHomeAndOpenSettings(true);
    ASSERT_EQ(Continue(R"(
expect Settings/Menu/RestoreButton active
shot settings-restore.png
tap Settings/Menu/Tray/Content/PlayerProfile
wait-state SETTINGS 5
wait 1.5
expect-state SETTINGS
)"),
              0);
    EXPECT_EQ(Controller().settings->status(), players::Settings::State::PLAYER_PROFILE);
    EXPECT_LT(Controller().restoreButton->GetNode().Rect().localScale.x, 0.01f);
}

// The gender picked before changing the partner survives the partner selector and is saved with
// the new partner.
TEST_F(SettingsRoad, ProfilePartnerChangeKeepsTheGenderChosen) {
    ReachHomeAndOpenSettings();
    ASSERT_EQ(Continue(R"(
tap Settings/Menu/Tray/Content/PlayerProfile
wait 1.5
tap Settings/PlayerProfile/GenderTray/Content/Female
tap Settings/PlayerProfile/Change
wait-state ADDPLAYER_CRITTER_FROM_SETTING 5
wait 1.5
tap CritterSelector/Ok
wait-state SETTINGS 5
wait 2
shot profile-after-partner.png
)"),
              0);
    shell::MainController& app = Controller();
    EXPECT_EQ(app.settings->status(), players::Settings::State::PLAYER_PROFILE);
    EXPECT_EQ(app.currentPlayerData.gender, core::PlayerData::GenderFemale);
    core::SaveData stored{std::string(shell::MainController::SaveDataKey)};
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.GetClass(std::string(shell::MainController::PlayerDataKey) + "0", core::PlayerData{}).gender,
              core::PlayerData::GenderFemale);
}

// Deleting the current player of two: the snapshots are written, the notice's OK goes home as
// the other player.
TEST_F(SettingsRoad, DeletingTheCurrentPlayerGoesHomeAsTheOther) {
    AppFixture::WriteHousehold({.slots = {0, 1}, .player = [](core::PlayerData& player) {
                                    player.critterId = player.index + 1;
                                    player.birthHide = false;
                                }});
    OpenSettings();
    ASSERT_EQ(Continue(R"(
tap Settings/Menu/Tray/Content/PlayerSelector
wait 2
shot players.png
tap Settings/PlayerSelector/DeleteMode
wait 1.5
tap Settings/PlayerSelector/Content/Item0/Main/Delete
wait 1
shot delete-question.png
tap Settings/PlayerDeleteConfirm/Dialog/Ok
wait-until MessageDialog/Dialog/Ok active 5
wait 0.5
tap MessageDialog/Dialog/Ok
wait-state HOME 10
)"),
              0);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, 1);
    EXPECT_EQ(Controller().GetPlayerData(0).index, -1);
    EXPECT_TRUE(Controller().globalData.isRollbackables[0]);
    for (const char* snapshot : {"slate_savedata.txt", "ivory_savedata.txt"})
        EXPECT_TRUE(std::filesystem::exists(dataDir / "files" / snapshot)) << snapshot;
}

// A player added from the list: cancelling the partner brings the list back; the finished steps
// go home as the new player, with nothing of the settings over home.
TEST_F(SettingsRoad, AddingAPlayerFromTheList) {
    ReachHomeAndOpenSettings();
    ASSERT_EQ(Continue(R"(
tap Settings/Menu/Tray/Content/PlayerSelector
wait 2
tap Settings/PlayerSelector/Content/Item1/Empty
wait-state ADDPLAYER_CRITTER 5
wait 1.5
key escape
wait-state SETTINGS 5
wait 1.5
expect Settings/PlayerSelector active
tap Settings/PlayerSelector/Content/Item1/Empty
wait-state ADDPLAYER_CRITTER 5
wait 1.5
tap CritterSelector/Ok
wait-state ADDPLAYER_BIRTH 10
wait 1
tap BirthSetting/Tray/Content/BirthHide
wait 0.5
tap BirthSetting/Ok
wait-state ADDPLAYER_GENDER 10
wait 1
tap GenderSetting/Ok
wait-until MessageDialog/Dialog/Ok active 5
wait 0.5
tap MessageDialog/Dialog/Ok
wait-state HOME 10
wait 2
shot home-new-player.png
)"),
              0);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, 1);
    EXPECT_EQ(Controller().settings->status(), players::Settings::State::MAIN);
}

// A document opened from the agreement at the first start closes back to the agreement.
TEST_F(SettingsRoad, DocumentFromTheAgreementReturnsToIt) {
    ASSERT_EQ(Play(std::string(app_scripts::Enter) + R"(
wait-state AGREEMENT 40
wait 1
tap Agreement/Body/DocsTray/Content/Privacy
wait-state DOCUMENT 5
wait 1.5
shot document-privacy.png
key escape
wait-state AGREEMENT 5
wait 1.5
expect Agreement active
expect Agreement/Body/DocsTray/Content/Terms active
)"),
              0);
    EXPECT_FALSE(Controller().document->GetNode().ActiveSelf());
}

TEST_F(SettingsRoad, OthersDocumentsCreditsTipsAndBackHome) {
    ReachHomeAndOpenSettings();
    ASSERT_EQ(Continue(R"(
tap Settings/Menu/Tray/Content/Others
wait-state OTHERS 5
wait 1.5
shot others.png
tap Others/Menu/Tray/Content/Terms
wait-state DOCUMENT 5
wait 1.5
shot document-terms.png
key escape
wait-state OTHERS 5
wait 1.5
tap Others/Menu/Tray/Content/Other_Credit
wait-state CREDITS 5
wait 1.5
shot credits.png
key escape
wait-state OTHERS 5
wait 1.5
tap Others/Menu/Tray/Content/Other_BrushTips
wait-state BRUSHING_TIPS 5
wait 1.5
shot tips.png
key escape
wait-state OTHERS 5
wait 1.5
key escape
wait-state SETTINGS 5
wait 1.5
key escape
wait-state HOME 10
)"),
              0);
}

// The translated terms the pack ships reach the households that read them: the language row
// names its own translation for the regions whose documents it translates, and the text is set
// in the household's own language (for Italian, not in the German row's).
TEST_F(SettingsRoad, TranslatedTermsAreShownInTheHouseholdsLanguage) {
    struct Case {
        int32_t languageId;
        int32_t regionId;
        const char* language;
        const char* heading;
    };
    const Case cases[] = {
        {2, 4, "French", "Conditions d'utilisation de Brightbrush"},
        {4, 4, "Italian", "Condizioni d'uso di Brightbrush"},
        {6, 3, "ChineseSimplified", "Brightbrush 使用条款"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::filesystem::remove_all(dataDir);
        AppFixture::WriteHousehold({.global = [&](core::GlobalData& global) {
            global.languageId = c.languageId;
            global.regionId = c.regionId;
        }});
        OpenSettings();
        ASSERT_EQ(Continue(std::string(R"(
tap Settings/Menu/Tray/Content/Others
wait-state OTHERS 5
wait 1.5
tap Others/Menu/Tray/Content/Terms
wait-state DOCUMENT 5
wait 1.5
shot terms-)") + c.language +
                           ".png\n"),
                  0);
        const players::DocumentChoice::Choice& shown = Controller().document->Shown();
        EXPECT_TRUE(shown.downloaded);
        EXPECT_EQ(shown.text.rfind(c.heading, 0), 0u) << shown.text.substr(0, 80);
        EXPECT_EQ(shown.language, nullptr) << shown.language->language;
        host.reset();
    }
}

// A player who has caught the whole first collection: the credits gain a picture above and one
// below, and neither covers the heading or the closing words.
TEST_F(SettingsRoad, CreditsOfACompleteCollectionShowBothPicturesClearOfTheWords) {
    AppFixture::WriteHousehold({.player = [](core::PlayerData& player) {
        player.critterNumList.assign(255, -1);
        for (int id = 1; id <= 155; ++id) player.critterNumList[size_t(id)] = 1;
        player.isDoneCritterNewGenerationSnagMessage = true;
        player.critterCompletedDateList = {Util::DateTimeToBinary(platform::Clock::Current().UtcNow())};
    }});
    OpenSettings();
    ASSERT_EQ(Continue(R"(
tap Settings/Menu/Tray/Content/Others
wait-state OTHERS 5
wait 1.5
tap Others/Menu/Tray/Content/Other_Credit
wait-state CREDITS 5
wait 1.5
shot credits-complete-top.png
)"),
              0);
    players::Credits& credits = *Controller().credits;
    ASSERT_NE(credits.TopItem(), nullptr);
    ASSERT_NE(credits.BottomItem(), nullptr);
    // Every point of the top picture lies inside the scroll view, under the heading.
    const auto& view = credits.Scroll().GetNode().Rect();
    const auto& top = credits.TopItem()->GetNode().Rect();
    const platform::Vec2 topEdge = view.WorldToLocal(top.LocalToWorld().Apply({0, top.LocalRect().YMax()}));
    EXPECT_LE(topEdge.y, view.LocalRect().YMax() + 0.5f);
    // The bottom picture starts under the footer's words.
    const auto& footer = credits.Footer().Rect();
    const auto& bottom = credits.BottomItem()->GetNode().Rect();
    EXPECT_LE(bottom.anchoredPosition.y, footer.anchoredPosition.y - footer.sizeDelta.y);
    credits.Scroll().SetVerticalNormalizedPosition(0);
    ASSERT_EQ(Continue("wait 0.5\nshot credits-complete-bottom.png\n"), 0);
}

TEST_F(SettingsRoad, BrushingSettingsSaveAndReturnToTheMenu) {
    ReachHomeAndOpenSettings();
    ASSERT_EQ(Continue(R"(
tap Settings/Menu/Tray/Content/BrushingSetting
wait-state BRUSHING_SETTING 5
wait 1.5
shot brushing-setting.png
tap BrushingSetting/PlayTimeTray/Content/PlayTime3
wait 0.3
tap BrushingSetting/Ok
wait-state SETTINGS 5
wait 1.5
)"),
              0);
    EXPECT_EQ(Controller().currentPlayerData.playMin, 3);
    core::SaveData stored{std::string(shell::MainController::SaveDataKey)};
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.GetClass(std::string(shell::MainController::PlayerDataKey) + "0", core::PlayerData{}).playMin, 3);
}

}  // namespace
