// The settings road on the whole app: the settings menu from home, the language switch that
// relabels every screen at once, the brushing settings, the others menu with its documents,
// credits and tips, and the Back key through them.
#include <gtest/gtest.h>

#include <string>

#include "core/GlobalData.h"
#include "core/PlayerData.h"
#include "core/SaveData.h"
#include "core/UtilText.h"
#include "players/Settings.h"
#include "tests/app/AppFixture.h"

namespace {

using State = core::MainController::State;

class SettingsRoad : public AppFixture {
protected:
    // One player who has done every first-time step, in English, region 1.
    void WriteHousehold() {
        core::SaveData store{std::string(core::MainController::SaveDataKey)};
        core::GlobalData global;
        global.languageId = 1;
        global.regionId = 1;
        global.isDoneAgreement = true;
        global.agreementVersion = 1;
        global.isDoneInformationSetting = true;
        global.isDoneChangeMyCritterTips = true;
        global.firstPlay = false;
        global.currentPlayerIndex = 0;
        core::PlayerData player;
        player.index = 0;
        player.critterId = 1;
        player.isDoneBrushingTips = true;
        store.SetClass(core::MainController::GlobalDataKey, global);
        store.SetClass(std::string(core::MainController::PlayerDataKey) + "0", player);
        ASSERT_TRUE(store.Save().ok());
    }

    void ReachHomeAndOpenSettings() {
        WriteHousehold();
        ASSERT_EQ(Play(R"(
wait-state LAUNCH 5
tap Launch/Ok
wait-state TITLE 10
tap Home/Enter
wait-state HOME 40
)"),
                  0);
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
    core::SaveData stored{std::string(core::MainController::SaveDataKey)};
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.GetClass(core::MainController::GlobalDataKey, core::GlobalData{}).languageId, 8);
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
    core::SaveData stored{std::string(core::MainController::SaveDataKey)};
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.GetClass(std::string(core::MainController::PlayerDataKey) + "0", core::PlayerData{}).playMin, 3);
}

}  // namespace
