// The new player's steps and the restore button as a household meets them in the whole app: going
// back and forth between the steps, partners other players have, steps over the open settings,
// and restoring the data a damaged save lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/save/RollbackSnapshots.h"
#include "core/save/SaveData.h"
#include "core/save/SaveRecords.h"
#include "shell/RestoreButton.h"
#include "tests/app/AppFixture.h"

namespace {

using State = shell::MainController::State;

class NewPlayerSteps : public AppFixture {
protected:
    // A household that has agreed and answered the consent, with players in `slots` (partner n
    // of the partner list for slot n), the first of them current.
    void WriteHousehold(std::initializer_list<int> slots) {
        AppFixture::WriteHousehold({.slots = slots,
                                    .current = slots.size() > 0 ? *slots.begin() : -1,
                                    .player = [](core::PlayerData& player) { player.birthHide = false; }});
    }
    core::PlayerData Stored(int slot) {
        core::SaveData store{std::string(shell::MainController::SaveDataKey)};
        EXPECT_TRUE(store.Load());
        return core::SaveRecords::GetPlayerData(store, slot);
    }
    // The household's data, copied into the coral snapshot, then lost: the app starts empty,
    // says so and offers the snapshot.
    void StartEmptyWithACoralSnapshot() {
        {
            core::SaveData store{std::string(shell::MainController::SaveDataKey)};
            ASSERT_TRUE(store.Load());
            core::SaveData coral = core::RollbackSnapshots::Open(store, "coral");
            ASSERT_TRUE(coral.SaveFromRawData(store.GetEncryptedData()));
            store.Crash();
        }
        ASSERT_EQ(Play(R"(
wait-until MessageDialog/Dialog/Ok active 10
wait 0.6
shot 1-initialised.png
tap MessageDialog/Dialog/Ok
wait-state LAUNCH 5
)"),
                  0);
        EXPECT_EQ(Controller().globalData.isRollbackables, (std::vector<bool>{false, false, true}));
        EXPECT_EQ(Stored(0).index, -1);
    }
    // The partner shown chosen, the birthday kept secret, on to the gender step.
    static constexpr const char* PartnerToGender = R"(
tap CritterSelector/Ok
wait-state ADDPLAYER_BIRTH 5
wait 1.5
tap BirthSetting/Tray/Content/BirthHide
tap BirthSetting/Ok
wait-state ADDPLAYER_GENDER 5
wait 1.5
)";
    // Launch, title, enter: the entry chain runs on to home or to the first player's steps.
    static constexpr const char* ToEntry = R"(
wait-state LAUNCH 5
wait 1
tap Launch/Ok
wait-state TITLE 10
wait 1
tap Home/Enter
)";
};

}  // namespace

// The first player of a household that has agreed already: Back on the partner only asks to quit,
// and going back from the gender to the birth date and on again keeps the gender chosen.
TEST_F(NewPlayerSteps, GoingBackAndForthKeepsWhatWasChosenAndTheFirstPartnerHasNoWayBack) {
    WriteHousehold({});
    const std::vector<int> partners = Partners();
    ASSERT_GE(partners.size(), 2u);
    ASSERT_EQ(Play(std::string(ToEntry) + R"(
wait-until MessageDialog/Dialog/Ok active 40
wait 0.6
tap MessageDialog/Dialog/Ok
wait-state ADDPLAYER_CRITTER 10
wait 1.5
expect CritterSelector/Back inactive
shot 1-partner.png
key escape
wait-until MessageDialog/Dialog/Cancel active 3
wait 0.6
tap MessageDialog/Dialog/Cancel
wait 0.5
expect-state ADDPLAYER_CRITTER
tap CritterSelector/Selector/Right
wait 1
shot 2-next-partner.png
tap CritterSelector/Ok
wait-state ADDPLAYER_BIRTH 5
wait 1.5
shot 3-birth.png
tap BirthSetting/Tray/Content/Birth
wait-until DatePicker/PickerPanel active 3
shot 4-picker.png
tap DatePicker/PickerPanel/Panel/Ok
wait 0.3
tap BirthSetting/Ok
wait-state ADDPLAYER_GENDER 5
wait 1.5
tap GenderSetting/Tray/Content/Female
key escape
wait-state ADDPLAYER_BIRTH 5
wait 1.5
tap BirthSetting/Ok
wait-state ADDPLAYER_GENDER 5
wait 1.5
shot 5-gender.png
tap GenderSetting/Ok
wait-until MessageDialog/Dialog/Ok active 5
wait 0.6
shot 6-welcome.png
tap MessageDialog/Dialog/Ok
wait-state HOME 10
wait 2
shot 7-home.png
)"),
              0);
    const core::PlayerData player = Stored(0);
    EXPECT_EQ(player.index, 0);
    EXPECT_EQ(player.critterId, partners[1]);
    EXPECT_EQ(player.gender, core::PlayerData::GenderFemale);  // kept across the step back
    EXPECT_FALSE(player.birthHide);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, 0);
    EXPECT_EQ(Controller().currentPlayerData.id, player.id);
}

// A second player: a partner the first has cannot be chosen; a third player backs out to the
// settings, then goes through over the open settings and home shows without them.
TEST_F(NewPlayerSteps, AnotherPlayerJoinsOnAFreePartnerAndBackReturnsToTheSettings) {
    WriteHousehold({0});
    const std::vector<int> partners = Partners();
    ASSERT_EQ(Play(std::string(ToEntry) + "wait-state HOME 40\nwait 1\n"), 0);
    Controller().AddPlayer(1);
    ASSERT_EQ(Continue(R"(
wait-state ADDPLAYER_CRITTER 5
wait 1.5
expect CritterSelector/Back active
shot 1-second-partner.png
tap CritterSelector/Selector/Left
wait 1
shot 2-taken.png
tap CritterSelector/Ok
wait 0.5
expect-state ADDPLAYER_CRITTER
tap CritterSelector/Selector/Right
wait 1
)" + std::string(PartnerToGender) +
                       R"(
tap GenderSetting/Ok
wait-until MessageDialog/Dialog/Ok active 5
wait 0.6
tap MessageDialog/Dialog/Ok
wait-state HOME 10
)"),
              0);
    const core::PlayerData second = Stored(1);
    EXPECT_EQ(second.critterId, partners[1]);  // the first is the first player's
    EXPECT_TRUE(second.birthHide);
    EXPECT_EQ(second.gender, core::PlayerData::GenderMale);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, 1);
    EXPECT_EQ(Controller().newPlayerIndexList, (std::vector<int>{1}));

    // A third player changes their mind: back from the partner goes to the settings, and
    // nothing is stored.
    Controller().AddPlayer(2);
    ASSERT_EQ(Continue(R"(
wait-state ADDPLAYER_CRITTER 5
wait 1.5
tap CritterSelector/Back
wait-state SETTINGS 5
)"),
              0);
    EXPECT_EQ(Stored(2).index, -1);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, 1);

    // From the settings the third player goes through, and home shows without the settings.
    Controller().AddPlayer(2);
    ASSERT_EQ(Continue(R"(
wait-state ADDPLAYER_CRITTER 5
wait 1.5
shot 3-third-partner.png
)" + std::string(PartnerToGender) +
                       R"(
tap GenderSetting/Tray/Content/NoAnswer
tap GenderSetting/Ok
wait-until MessageDialog/Dialog/Ok active 5
wait 0.6
tap MessageDialog/Dialog/Ok
wait-state HOME 10
wait 1.5
expect Settings inactive
shot 4-home-third.png
)"),
              0);
    const core::PlayerData third = Stored(2);
    EXPECT_EQ(third.critterId, partners[2]);
    EXPECT_EQ(third.gender, core::PlayerData::GenderHide);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, 2);
}

// The profile's partner change: the selector opens on the player's own partner, another
// player's is a silhouette, OK saves the new partner at once and the profile comes back; the
// costume stays.
TEST_F(NewPlayerSteps, TheProfileChangesThePartnerAndKeepsTheCostume) {
    WriteHousehold({0, 1});
    const std::vector<int> partners = Partners();
    ASSERT_EQ(Play(std::string(ToEntry) + "wait-state HOME 40\nwait 1\n"), 0);
    const int costume = Controller().currentPlayerData.costumeId;
    Controller().ShowSettings();
    ASSERT_EQ(Continue(R"(
wait-state SETTINGS 5
wait 1.5
tap Settings/Menu/Tray/Content/PlayerProfile
wait-until Settings/PlayerProfile active 5
wait 1.5
tap Settings/PlayerProfile/Change
wait-state ADDPLAYER_CRITTER_FROM_SETTING 5
wait 1.5
shot 1-own-partner.png
tap CritterSelector/Selector/Right
wait 1
shot 2-other-players-partner.png
tap CritterSelector/Ok
wait 0.5
expect-state ADDPLAYER_CRITTER_FROM_SETTING
tap CritterSelector/Selector/Right
wait 1
tap CritterSelector/Ok
wait-state SETTINGS 5
wait 1.5
expect Settings/PlayerProfile active
shot 3-profile-again.png
)"),
              0);
    EXPECT_EQ(Stored(0).critterId, partners[2]);
    EXPECT_EQ(Stored(0).costumeId, costume);
    EXPECT_EQ(Controller().currentPlayerData.critterId, partners[2]);
    EXPECT_EQ(Stored(1).critterId, partners[1]);
}

// The restore questions from the settings, answered twice with yes.
static constexpr const char* RestoreFromSettings = R"(
wait-state SETTINGS 5
wait 1.5
expect Settings/Menu/RestoreButton active
shot 2-settings-offer.png
tap Settings/Menu/RestoreButton
wait-until MessageDialog/Dialog/Ok active 3
wait 0.6
tap MessageDialog/Dialog/Ok
wait 0.5
wait-until MessageDialog/Dialog/Ok active 3
wait 0.6
shot 3-double-check.png
tap MessageDialog/Dialog/Ok
wait 0.5
wait-until MessageDialog/Dialog/Ok active 3
wait 0.6
shot 4-answer.png
tap MessageDialog/Dialog/Ok
wait-state TITLE 10
)";

TEST_F(NewPlayerSteps, TheRestoreButtonBringsBackTheDataLostWhenTheSaveHadToStartEmpty) {
    WriteHousehold({0});
    StartEmptyWithACoralSnapshot();
    Controller().ShowSettings();
    ASSERT_EQ(Continue(RestoreFromSettings), 0);
    EXPECT_EQ(Stored(0).index, 0);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, 0);
    EXPECT_EQ(Controller().currentPlayerData.index, 0);
    EXPECT_EQ(Controller().globalData.isRollbackables, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Controller().restoreButton->GetNode().ActiveSelf());
}

TEST_F(NewPlayerSteps, ASnapshotThatNoLongerLoadsIsNotRestoredAndTheOfferStays) {
    WriteHousehold({0});
    StartEmptyWithACoralSnapshot();
    {
        core::SaveData store{std::string(shell::MainController::SaveDataKey)};
        core::RollbackSnapshots::Open(store, "coral").Crash();
    }
    Controller().ShowSettings();
    ASSERT_EQ(Continue(RestoreFromSettings), 0);
    EXPECT_EQ(Stored(0).index, -1);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, -1);
    EXPECT_EQ(Controller().globalData.isRollbackables, (std::vector<bool>{false, false, true}));
}

// The developer's full wipe: a second later the save file, its backup, every snapshot and the
// terms cache are gone, and the app quits.
TEST_F(NewPlayerSteps, TheDevelopersWipeLeavesNoSaveFileNorSnapshotAndQuits) {
    WriteHousehold({0});
    ASSERT_EQ(Play(std::string(ToEntry) + "wait-state HOME 40\n"), 0);
    core::SaveData& store = Controller().GetSaveData();
    ASSERT_TRUE(store.BackUp());
    for (std::string_view prefix : core::RollbackSnapshots::Prefixes) {
        core::SaveData snapshot = core::RollbackSnapshots::Open(store, prefix);
        ASSERT_TRUE(snapshot.SaveFromRawData(store.GetEncryptedData()));
    }
    const bool termsCached = core::SaveData("TOU").IsValid();
    Controller().DeleteAllDataAndQuit();
    RunFor(0.5f);
    EXPECT_FALSE(Quitting());
    EXPECT_TRUE(std::filesystem::exists(store.GetSavePath(false)));
    RunFor(1.0f);
    EXPECT_TRUE(Quitting());
    EXPECT_FALSE(std::filesystem::exists(store.GetSavePath(false)));
    EXPECT_FALSE(std::filesystem::exists(store.GetSavePath(true)));
    for (std::string_view prefix : core::RollbackSnapshots::Prefixes)
        EXPECT_FALSE(std::filesystem::exists(core::RollbackSnapshots::Open(store, prefix).GetSavePath(false)))
            << prefix;
    EXPECT_TRUE(termsCached);
    EXPECT_FALSE(core::SaveData("TOU").IsValid());
}
