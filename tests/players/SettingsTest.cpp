/*
 * Drives the settings hub through its panels, with a test host that records calls by name, counts
 * saves and holds the player slots and global data. A test normally runs InitSettings, then
 * ShowSettings, then opens a panel and leaves it by a Hide method or Escape. It then compares the
 * hub's state with what reached the host. Run lets time pass between steps so that transitions and
 * dialogs have settled before the next call.
 */
#include "players/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SettingsFixture.h"
#include "core/services/DeveloperSettings.h"
#include "core/services/SoundManager.h"
#include "core/ui/UIButton.h"
#include "core/ui/UISwitchToggle.h"
#include "game/Critter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "players/DeveloperSettingsPanel.h"
#include "players/LanguageSelector.h"
#include "players/PlayerDeleteConfirm.h"
#include "players/PlayerProfile.h"
#include "players/PlayerSelector.h"
#include "players/SoundSetting.h"

namespace players {
namespace {

using State = Settings::State;

// Init is left to the tests instead of SetUp, so that a test can first add players or set
// host.developer.
class SettingsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // Slot 0 is filled here, so a test starts with a current player and two empty slots.
        AddPlayer(0);
        settings = &Settings::Create(engine.GetScene().Root());
        MakeDialog();
    }
    // Call this once per test, before ShowSettings. Labels are filled after Init has received the
    // host.
    void InitSettings() {
        settings->Init(host);
        settings->ResetLocalize();
        Run(0.3f);
    }
    // The callback writes to a local, so it has to fire within the 1.5 s run. The ASSERT ends just
    // this helper on failure; the calling test goes on. Passing reset as true is how the partner
    // test returns to a rebuilt profile.
    void ShowSettings(bool reset = false) {
        bool shown = false;
        settings->Show([&shown] { shown = true; }, reset);
        Run(1.5f);
        ASSERT_TRUE(shown);
    }
    // Dereferences without a check, so it needs a current player. It can't be used once the last
    // one is deleted and the index is -1.
    core::PlayerData& Current() { return *host.CurrentPlayer(); }
    // Slot and list position are the same number, 0 to 2, and the range is not checked.
    PlayerSelectorItem& Item(int slot) { return *settings->Selector().Items()[size_t(slot)]; }
    // The settings opened on the player list, in its delete mode.
    void OpenDeleteMode() {
        InitSettings();
        ShowSettings();
        settings->ShowPlayerSelector();
        Run(2.0f);
        settings->Selector().DeleteMode();
        Run(1.5f);
    }
    // The player of list item `slot` deleted, its question answered yes.
    void DeleteItem(int slot) {
        // In delete mode a click on an item raises the question instead of switching player, so
        // OpenDeleteMode must come first. After the yes a dialog is still open, which callers
        // close with PressDialogOk.
        settings->Selector().ItemClicked(Item(slot));
        Run(0.5f);
        settings->HidePlayerDeleteConfirm(true);
        Run(1.0f);
    }
    // Renders first so that the picture shows the current state. The image is for looking at;
    // nothing compares it.
    void Shot(const std::string& name) {
        Render();
        SaveScreenshot(("settings_" + name + ".png").c_str());
    }

    Settings* settings = nullptr;
};

TEST_F(SettingsTest, MenuLeadsToTheControllerAndBackLeavesSettings) {
    InitSettings();
    ShowSettings();
    EXPECT_EQ(settings->status(), State::MAIN);
    EXPECT_TRUE(host.Called("ShowRestoreButton"));
    // host.developer was not set in this test, so the button stays hidden.
    EXPECT_FALSE(settings->DeveloperButton().GetNode().ActiveSelf());
    settings->ShowPlayerProfile();
    EXPECT_TRUE(host.Called("HideRestoreButton"));
    Run(1.5f);
    settings->HidePlayerProfile();
    Run(1.5f);
    // Invoking onClick directly skips the pointer and any input lock, so this checks the wiring of
    // buttons 0 and 4, not whether they can be pressed.
    settings->MenuButton(0).GetButton()->onClick.Invoke();
    settings->MenuButton(4).GetButton()->onClick.Invoke();
    EXPECT_TRUE(host.Called("ShowBrushingSetting"));
    EXPECT_TRUE(host.Called("ShowOthers"));
    settings->Escape();
    EXPECT_TRUE(host.Called("HideSettings"));
}

TEST_F(SettingsTest, BackOnTheProfileSavesTheGenderAsOkDoes) {
    InitSettings();
    ShowSettings();
    Current().gender = core::PlayerData::GenderMale;
    settings->ShowPlayerProfile();
    Run(1.5f);
    EXPECT_EQ(settings->status(), State::PLAYER_PROFILE);
    EXPECT_FALSE(host.Locked());
    settings->Profile().GenderToggle(1).SetIsOn(true);
    EXPECT_EQ(settings->Profile().GetGender(), core::PlayerData::GenderFemale);
    // Counted just before the back key, so saves made while opening don't matter and the check
    // below means exactly one more.
    const int saves = host.saves;
    settings->Escape();
    Run(1.5f);
    EXPECT_EQ(settings->status(), State::MAIN);
    // Fatal, because calling back() on an empty list is undefined.
    ASSERT_FALSE(host.stored.empty());
    EXPECT_EQ(host.stored.back().gender, core::PlayerData::GenderFemale);
    EXPECT_EQ(host.saves, saves + 1);
    EXPECT_FALSE(host.Locked());
}

// The gender picked before changing the partner survives the trip to the partner selector: the
// profile comes back rebuilt from the record with the new partner and the chosen gender.
TEST_F(SettingsTest, PartnerChangeKeepsTheGenderChosen) {
    InitSettings();
    ShowSettings();
    Current().gender = core::PlayerData::GenderMale;
    settings->ShowPlayerProfile();
    Run(1.5f);
    settings->Profile().GenderToggle(2).SetIsOn(true);
    // Leaving for the partner selector writes the picked gender into the record. That is what lets
    // it survive, as the profile is rebuilt from the record on return.
    settings->Profile().ChangeClicked();
    Run(1.0f);
    EXPECT_TRUE(host.Called("ShowCritterSelectorResetFromSetting"));
    EXPECT_EQ(Current().gender, core::PlayerData::GenderOther);
    // Stands for the choice made in the partner selector, which does not run here. It must be
    // written before the settings are shown again.
    Current().critterId = PartnerId(5);
    ShowSettings(true);
    EXPECT_EQ(settings->status(), State::PLAYER_PROFILE);
    EXPECT_TRUE(settings->Profile().GenderToggle(2).IsOn());
    EXPECT_FALSE(settings->Profile().GenderToggle(0).IsOn());
    ASSERT_NE(settings->Profile().CritterActor(), nullptr);
    EXPECT_EQ(settings->Profile().CritterActor()->GetCritterData()->id, PartnerId(5));
}

// While the date is hidden, OK needs no date. Showing it makes a pick compulsory, and hiding it
// again lifts that. The toggle and the picked date go straight into the record, before OK is
// pressed.
TEST_F(SettingsTest, HiddenBirthDateMustBePickedBeforeOkOnceShown) {
    InitSettings();
    Current().birthHide = true;
    ShowSettings();
    settings->ShowPlayerProfile();
    Run(1.5f);
    PlayerProfile& profile = settings->Profile();
    EXPECT_TRUE(Pressable(profile.OkButton()));
    profile.BirthHideToggle().SetIsOn(false);
    EXPECT_FALSE(Current().birthHide);
    EXPECT_FALSE(Pressable(profile.OkButton()));
    Shot("profile_birth_unset");
    profile.BirthHideToggle().SetIsOn(true);
    EXPECT_TRUE(Pressable(profile.OkButton()));
    profile.BirthHideToggle().SetIsOn(false);
    // The date arrives through the update method, without opening a picker; 2018-07-03 must land
    // in the three separate fields as 2018, 7 and 3.
    profile.PlayerBirthUpdated(platform::DateTime::FromCivil(2018, 7, 3));
    EXPECT_TRUE(Pressable(profile.OkButton()));
    EXPECT_EQ(Current().birthYear, 2018);
    EXPECT_EQ(Current().birthMonth, 7);
    EXPECT_EQ(Current().birthDay, 3);
}

TEST_F(SettingsTest, PlayerListSwitchesOnlyAfterTheQuestion) {
    AddPlayer(1, 2016);
    InitSettings();
    ShowSettings();
    settings->ShowPlayerSelector();
    Run(2.0f);
    EXPECT_EQ(settings->status(), State::PLAYER_SELECTOR);
    EXPECT_TRUE(Item(0).IsSelected());
    EXPECT_FALSE(Item(1).IsSelected());

    // Clicking the player already in use asks nothing. The dialog belongs to a change of player,
    // and cancelling it must leave the current one alone.
    settings->Selector().ItemClicked(Item(0));
    EXPECT_FALSE(host.dialog->IsOpen());
    settings->Selector().ItemClicked(Item(1));
    Run(0.5f);
    ASSERT_TRUE(host.dialog->IsOpen());
    host.dialog->CancelAction();
    Run(0.5f);
    EXPECT_FALSE(host.Called("SetCurrentPlayer1"));
    settings->Selector().ItemClicked(Item(1));
    Run(0.5f);
    PressDialogOk();
    Run(1.0f);
    EXPECT_TRUE(host.Called("SetCurrentPlayer1"));
    EXPECT_TRUE(host.Called("BackToHome"));
    // After a switch the hub is back at MAIN, so the next opening starts from the menu and not
    // from the list.
    EXPECT_EQ(settings->status(), State::MAIN);
}

TEST_F(SettingsTest, EmptySlotAddsAPlayerAndCancellingBringsTheListBack) {
    InitSettings();
    ShowSettings();
    settings->ShowPlayerSelector();
    Run(2.0f);
    // Only slot 0 has a player, so item 2 shows its empty button.
    EXPECT_TRUE(Item(2).EmptyButton().GetNode().ActiveSelf());
    settings->Selector().ItemClicked(Item(2));
    Run(0.5f);
    EXPECT_TRUE(host.Called("AddPlayer2"));
    // The state stays on the list while the new-player steps run. Hiding keeps it too, which is
    // why the next ShowSettings brings up the list with the menu inactive.
    EXPECT_EQ(settings->status(), State::PLAYER_SELECTOR);
    settings->Hide({}, true);
    ShowSettings();
    EXPECT_TRUE(settings->Selector().GetNode().ActiveSelf());
    EXPECT_FALSE(settings->Menu().ActiveSelf());
    // A player switch brings the menu back on the next opening.
    settings->ResetAndSelectPlayerSelectorItem(host.slots[0]);
    EXPECT_EQ(settings->status(), State::MAIN);
}

TEST_F(SettingsTest, BackInDeleteModeReturnsToSelectModeThenToTheMenu) {
    AddPlayer(1);
    OpenDeleteMode();
    EXPECT_TRUE(settings->Selector().IsDeleteMode());
    EXPECT_TRUE(Item(0).DeleteButton().GetNode().ActiveSelf());
    // Empty slots can't be pressed in delete mode, so no player can be added from there.
    EXPECT_FALSE(Pressable(Item(2).EmptyButton()));
    Shot("players_delete_mode");
    // The first back ends delete mode and leaves the state at PLAYER_SELECTOR; the second one
    // closes the list. Input must be unlocked in between, or the second press could not be made by
    // a user.
    settings->Escape();
    Run(1.0f);
    EXPECT_FALSE(settings->Selector().IsDeleteMode());
    EXPECT_EQ(settings->status(), State::PLAYER_SELECTOR);
    EXPECT_FALSE(host.Locked());
    settings->Escape();
    Run(1.5f);
    EXPECT_EQ(settings->status(), State::MAIN);
    EXPECT_TRUE(settings->Menu().ActiveSelf());
}

TEST_F(SettingsTest, DeletingTheCurrentPlayerSwitchesToTheFirstRemaining) {
    AddPlayer(1);
    AddPlayer(2);
    // The current player is the one deleted. Slots 0 and 2 remain, so the switch must go to 0.
    host.global.currentPlayerIndex = 1;
    OpenDeleteMode();
    settings->Selector().ItemClicked(Item(1));
    Run(0.5f);
    EXPECT_EQ(settings->status(), State::PLAYER_DELETE_CONFIRM);
    Shot("players_delete_confirm");
    // Back on the question cancels it.
    settings->Escape();
    Run(0.5f);
    EXPECT_FALSE(host.Called("Delete1"));
    EXPECT_EQ(settings->status(), State::PLAYER_SELECTOR);
    // Cancelling left delete mode on, so the same item can be clicked again without re-entering
    // it. Only the confirmed deletion turns the mode off.
    DeleteItem(1);
    EXPECT_TRUE(host.Called("Delete1"));
    EXPECT_FALSE(Item(1).IsExist());
    EXPECT_FALSE(settings->Selector().IsDeleteMode());
    PressDialogOk();
    Run(1.0f);
    EXPECT_TRUE(host.Called("SetCurrentPlayer0"));
    EXPECT_TRUE(host.Called("BackToHome"));
}

TEST_F(SettingsTest, ARecordWithAWrongIndexIsDeletedFromItsOwnSlot) {
    // The record sits in slot 1 but claims index 2. Deletion has to go by the slot: trusting the
    // index would call Delete2 and leave the chosen player in place.
    AddPlayer(1).index = 2;
    OpenDeleteMode();
    DeleteItem(1);
    EXPECT_TRUE(host.Called("Delete1"));
    EXPECT_FALSE(host.Called("Delete2"));
    EXPECT_TRUE(Item(0).IsExist());
}

TEST_F(SettingsTest, DeletingTheOnlyPlayerClosesSettingsForTheFirstPlayerSteps) {
    OpenDeleteMode();
    DeleteItem(0);
    // -1 means no current player. It is already set before the dialog is confirmed; the settings
    // close after that.
    EXPECT_EQ(host.global.currentPlayerIndex, -1);
    PressDialogOk();
    Run(1.0f);
    EXPECT_TRUE(host.Called("Entered"));
    EXPECT_EQ(settings->status(), State::MAIN);
    EXPECT_FALSE(settings->GetNode().ActiveSelf());
}

TEST_F(SettingsTest, BackInTheLanguageListAppliesTheHighlightedLanguage) {
    InitSettings();
    // Loads the text table before relabelling, since the labels take their text from it. In the
    // opposite order they would keep the old language.
    host.relabel = [this] {
        Util::LoadTFLocalizeData(Util::defaultLanguageData);
        settings->ResetLocalize();
    };
    ShowSettings();
    settings->ShowLanguageSelector();
    Run(1.5f);
    LanguageSelector& list = settings->Languages();
    // Fatal, because rows 0 and 7 are indexed below.
    ASSERT_EQ(list.Items().size(), 12u);
    EXPECT_TRUE(list.Items()[0]->IsSelected());
    // English is the first row: the list stays at the top.
    EXPECT_FLOAT_EQ(list.Scroll().VerticalNormalizedPosition(), 1.0f);
    // A click moves the highlight; the language is applied by the back key. Rows count from 0 and
    // language ids from 1, so row 7 is id 8, Japanese.
    list.LanguageClicked(*list.Items()[7]);
    EXPECT_TRUE(list.Items()[7]->IsSelected());
    EXPECT_FALSE(list.Items()[0]->IsSelected());
    const int saves = host.saves;
    settings->Escape();
    Run(1.5f);
    EXPECT_EQ(host.global.languageId, 8);
    EXPECT_EQ(Util::defaultLanguageData.language, "Japanese");
    EXPECT_EQ(host.saves, saves + 1);
    EXPECT_TRUE(host.Called("ResetLocalize"));
    EXPECT_EQ(settings->status(), State::MAIN);
    // Every label is relabelled in the new language and its font.
    const platform::ui::Label* label = settings->MenuButton(3).Label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), Util::GetLocalizeText("Menu", "Menu_04"));
    EXPECT_EQ(label->GetText(), "言語");
    EXPECT_EQ(label->GetFont(), Util::fontAsset);

    // Hindi, the last row, opens the list at the bottom.
    UseLanguage(12);
    settings->ShowLanguageSelector();
    Run(1.5f);
    // The scroll position is 1 at the top and 0 at the bottom. A small tolerance absorbs float
    // rounding in the layout.
    EXPECT_NEAR(list.Scroll().VerticalNormalizedPosition(), 0.0f, 1e-4);
}

TEST_F(SettingsTest, DeveloperPanelOnlyInADeveloperBuildAndSoundSavedOnClose) {
    host.developer = true;
    InitSettings();
    ShowSettings();
    EXPECT_TRUE(settings->DeveloperButton().GetNode().ActiveSelf());
    settings->ShowDeveloperSettings();
    Run(1.5f);
    EXPECT_EQ(settings->status(), State::DEVELOPER_SETTINGS);
    Shot("developer");
    DeveloperSettingsPanel& panel = settings->Developer();
    // Boss starts on and Soon off, so the loop below sees a switch in both positions.
    EXPECT_TRUE(panel.SwitchToggle(DeveloperSettingsPanel::Boss).isOn());
    // The switch's word stays clear of its knob, on ("Boss appears") and off.
    for (const auto which : {DeveloperSettingsPanel::Boss, DeveloperSettingsPanel::Soon}) {
        const core::UISwitchToggle& toggle = panel.SwitchToggle(which);
        const platform::ui::Label& word = *toggle.label.Get();
        EXPECT_EQ(word.GetText(), Util::GetLocalizeText("ReferenceSelect", toggle.isOn() ? "ON" : "OFF"));
        const auto& knob = toggle.handle->Rect();
        const auto& text = word.GetNode().Rect();
        // Distance between the two centres less half of both widths. With a knob 40 wide, a word
        // 50 wide and centres 60 apart, the gap is 60 - 45 = 15; a negative result means they
        // overlap.
        const float gap =
            std::abs(knob.anchoredPosition.x - text.anchoredPosition.x) - (knob.sizeDelta.x + text.sizeDelta.x) / 2.0f;
        EXPECT_GE(gap, 0.0f) << toggle.isOn();
        EXPECT_FLOAT_EQ(word.color.a, 1.0f);
    }
    panel.SwitchToggle(DeveloperSettingsPanel::Soon).setIsOn(true);
    EXPECT_TRUE(core::DeveloperSettings::Instance().IsSoon());
    // Put back because Instance() is shared by the whole process and the value would carry over
    // into later tests.
    panel.SwitchToggle(DeveloperSettingsPanel::Soon).setIsOn(false);

    settings->ShowSoundSetting();
    Run(1.5f);
    EXPECT_EQ(settings->status(), State::SOUND_SETTINGS);
    // Taken after the panel is open. Moving the sliders must leave the count as it is, and closing
    // the panel adds exactly one.
    const int saves = host.saves;
    settings->Sound().BgmSlider().SetValue(2.0f);
    settings->Sound().SeSlider().SetValue(3.0f);
    EXPECT_EQ(host.global.bgm, 2);
    EXPECT_EQ(host.global.se, 3);
    // Each step reaches the mixer at once.
    EXPECT_EQ(sounds.mixer->GetParameter(core::SoundManager::BgmParameter), core::SoundManager::LevelToDb(2));
    EXPECT_EQ(sounds.mixer->GetParameter(core::SoundManager::SeParameter), core::SoundManager::LevelToDb(3));
    EXPECT_EQ(settings->Sound().SeNumber().GetText(), "3");
    EXPECT_EQ(host.saves, saves);
    Shot("sound");
    settings->Escape();
    Run(1.5f);
    EXPECT_EQ(host.saves, saves + 1);
    EXPECT_EQ(settings->status(), State::DEVELOPER_SETTINGS);
    // Sound settings lie under the developer panel, so it takes a second back to reach the menu.
    settings->Escape();
    Run(1.5f);
    EXPECT_EQ(settings->status(), State::MAIN);
}

// Every panel of the hub, in the four scripts the screenshots cover.
TEST_F(SettingsTest, ScreenshotsOfEveryPanel) {
    // The second player hides the birthday, which the age check on item 1 relies on.
    AddPlayer(1, 2017).birthHide = true;
    host.developer = true;
    InitSettings();
    for (const ShotLanguage& language : ShotLanguages) {
        // The language changes while the settings are hidden; the labels are then refreshed before
        // the first picture.
        UseLanguage(language.id);
        settings->ResetLocalize();
        const std::string suffix = std::string("_") + language.suffix;
        ShowSettings();
        Shot("menu" + suffix);
        settings->ShowPlayerProfile();
        Run(1.5f);
        Shot("profile" + suffix);
        settings->HidePlayerProfile();
        Run(1.5f);
        settings->ShowPlayerSelector();
        Run(2.0f);
        Shot("players" + suffix);
        // A hidden birthday leaves the age alone beside the icon's middle, no gap above the count.
        const platform::scene::Node* age = Item(1).GetNode().Find("Main/Age");
        ASSERT_NE(age, nullptr);
        EXPECT_FALSE(Item(1).GetNode().Find("Main/Birth")->ActiveSelf());
        EXPECT_FLOAT_EQ(age->Rect().anchoredPosition.y, 0.0f);
        // Opened directly, without delete mode. It is answered with false below, so slot 1 keeps
        // its player for the next language.
        settings->ShowPlayerDeleteConfirm(host.slots[1]);
        Run(1.0f);
        Shot("delete_confirm" + suffix);
        settings->HidePlayerDeleteConfirm(false);
        Run(1.0f);
        settings->HidePlayerSelector();
        Run(1.5f);
        settings->ShowLanguageSelector();
        Run(1.5f);
        Shot("language" + suffix);
        settings->HideLanguageSelector();
        Run(1.5f);
        settings->ShowDeveloperSettings();
        Run(1.5f);
        Shot("developer" + suffix);
        settings->ShowSoundSetting();
        Run(1.5f);
        Shot("sound" + suffix);
        settings->HideSoundSetting();
        Run(1.5f);
        settings->HideDeveloperSettings();
        Run(1.5f);
        // The panels were closed in reverse order, so the state is MAIN here and the next pass
        // opens on the menu again.
        settings->Hide({}, true);
    }
}

}  // namespace
}  // namespace players
