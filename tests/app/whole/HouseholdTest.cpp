// A household of three players in the whole app: switching between them and deleting them,
// down to none.
#include <gtest/gtest.h>

#include <string>

#include "core/data/PlayerData.h"
#include "core/save/SaveData.h"
#include "core/text/UtilText.h"
#include "tests/app/AppFixture.h"
#include "tests/app/whole/SharedScripts.h"

namespace {

using State = shell::MainController::State;
using namespace app_scripts;

}  // namespace

class Household : public AppFixture {
protected:
    core::PlayerData Slot(int index) { return Controller().GetPlayerData(index); }

    // The household's players in `slots`, `current` the current one; the app started and at home.
    void StartWith(std::vector<int> slots, int current) {
        WriteHousehold({.slots = std::move(slots), .current = current});
        ASSERT_EQ(Play(EnterHome), 0);
    }

    // Deletes the player of `slot` from the player list (opened), up to the deleted notice.
    static std::string DeleteFromList(int slot) {
        return "tap Settings/PlayerSelector/DeleteMode\nwait-state SETTINGS 5\ntap Settings/PlayerSelector/Content/Item" +
               std::to_string(slot) +
               "/Main\nwait-until Settings/PlayerDeleteConfirm active 5\nwait-state SETTINGS 5\nshot confirm.png\n"
               "tap Settings/PlayerDeleteConfirm/Dialog/Ok\nwait-until MessageDialog/Dialog/Ok active 5\nwait-state SETTINGS 5\n";
    }

    std::string DialogText() { return Controller().messageDialog->messageLabel()->GetText(); }
};

// A tap on another player in the list asks first, then takes the app home as that player.
TEST_F(Household, SwitchingAsksAndTakesTheAppHomeAsTheOtherPlayer) {
    StartWith({0, 1, 2}, 0);
    ASSERT_EQ(Continue(std::string(OpenPlayerList) +
                       "shot list.png\ntap Settings/PlayerSelector/Content/Item2/Main\n"
                       "wait-until MessageDialog/Dialog/Ok active 5\nwait-state SETTINGS 5\n"),
              0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("SaveData", "SaveDataChange"));
    ASSERT_EQ(Continue(
                  "tap MessageDialog/Dialog/Ok\nwait-state HOME 10\nexpect Home/Footer active\nshot home-as-3.png\n"),
              0);
    EXPECT_EQ(Controller().currentPlayerData.index, 2);
    EXPECT_EQ(Controller().currentPlayerData.critterId, Partners()[2]);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, 2);
}

// Deleting the current player makes the lowest remaining slot current; deleting the last one
// leads to the first player's steps again.
TEST_F(Household, DeletingTheCurrentPlayerPicksTheLowestSlotAndTheLastLeadsToTheFirstSteps) {
    StartWith({0, 1, 2}, 1);
    ASSERT_EQ(Continue(std::string(OpenPlayerList) + DeleteFromList(1)), 0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("SaveData", "SaveData_Delete_13"));
    ASSERT_EQ(Continue("tap MessageDialog/Dialog/Ok\nwait-state HOME 10\nshot home-after-delete.png\n"), 0);
    EXPECT_EQ(Controller().currentPlayerData.index, 0);
    EXPECT_EQ(Slot(1).index, -1) << "the deleted slot is empty";
    EXPECT_EQ(Slot(2).index, 2);

    for (int slot : {0, 2}) {
        SCOPED_TRACE("deleting slot " + std::to_string(slot));
        ASSERT_EQ(Continue(std::string(OpenPlayerList) + DeleteFromList(slot) + "tap MessageDialog/Dialog/Ok\n"), 0);
    }
    // With no one left the entry chain goes on to the first player's steps.
    ASSERT_EQ(Continue(AnswerMessagesUntil(State::ADDPLAYER_CRITTER, 1) + "shot first-steps-again.png\n"), 0);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, -1);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(Slot(slot).index, -1);
}
