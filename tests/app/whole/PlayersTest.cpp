// Players as a household meets them in the whole app: the first one made on the first start,
// more added from the settings, switched between and deleted.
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

// The first start's agreement and consent, up to the partner step.
constexpr const char* FirstEntry = R"(
wait-state AGREEMENT 40
tap Agreement/Body/Toggles/TermsAgree
tap Agreement/Body/Toggles/PrivacyAgree
tap Agreement/Ok
wait-state FIRST_INFORMATION_SETTING 10
tap InformationSetting/Agree
wait-state FIRST_INFORMATION_SETTING 5
tap MessageDialog/Dialog/Ok
wait-state FIRST_INFORMATION_SETTING 5
tap MessageDialog/Dialog/Ok
)";

// The three steps of a new player, from the partner step: `right` taps on the partner arrow,
// the birthday kept secret, the gender by its toggle's name.
std::string NewPlayerSteps(State partnerState, int right, const std::string& gender) {
    std::string script = "wait-state " + std::string(shell::MainController::StateName(partnerState)) + " 10\n";
    for (int i = 0; i < right; ++i) script += "tap CritterSelector/Selector/Right\nwait 0.5\n";
    script += R"(tap CritterSelector/Ok
wait-state ADDPLAYER_BIRTH 10
tap BirthSetting/Tray/Content/BirthHide
wait 0.5
tap BirthSetting/Ok
wait-state ADDPLAYER_GENDER 10
tap GenderSetting/Tray/Content/)" +
              gender + R"(
tap GenderSetting/Ok
)";
    return script;
}

// The next start: past the chain, with the two tips on changing the partner once, and the
// brushing tips on the player's first home visit of a later run, page by page.
std::string NextStart() {
    std::string script = std::string(Enter) + AnswerMessagesUntil(State::BRUSHING_TIPS, 2) + "shot tips.png\n";
    for (int page = 1; page < 5; ++page) script += "tap BrushingTips/Dialog/Next\nwait-state BRUSHING_TIPS 5\n";
    // The last page's button closes them, with one more word before home.
    return script + "tap BrushingTips/Dialog/Next\n" + AnswerMessagesUntil(State::HOME, 1);
}

}  // namespace

class Players : public AppFixture {
protected:
    // The first start up to home with one player (partner after `right` arrow taps).
    void FirstStart(int right = 0) {
        ASSERT_EQ(Play(std::string(Enter) + FirstEntry + NewPlayerSteps(State::ADDPLAYER_CRITTER, right, "Female") +
                       AnswerMessagesUntil(State::HOME, 3) + "shot home-first.png\n"),
                  0);
    }

    core::PlayerData Slot(int index) { return Controller().GetPlayerData(index); }
};

// The first player is made on the first start; the next start goes past the entry chain to home
// with that player.
TEST_F(Players, TheFirstPlayerIsMadeOnTheFirstStartAndIsThereOnTheNext) {
    FirstStart(1);
    const core::PlayerData first = Controller().currentPlayerData;
    EXPECT_EQ(first.index, 0);
    EXPECT_GT(first.critterId, 0);
    EXPECT_TRUE(first.birthHide);
    EXPECT_EQ(first.gender, core::PlayerData::GenderFemale);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, 0);

    ASSERT_EQ(Play(NextStart() + "shot home-again.png\n"), 0);
    EXPECT_EQ(Controller().currentPlayerData.index, 0);
    EXPECT_EQ(Controller().currentPlayerData.critterId, first.critterId);
    EXPECT_EQ(Controller().currentPlayerData.gender, first.gender);
}

// A second and a third player join from the settings' player list; each new one becomes the
// current player, and all three are there after a restart.
TEST_F(Players, MorePlayersJoinFromTheSettings) {
    FirstStart();
    for (int slot = 1; slot <= 2; ++slot) {
        SCOPED_TRACE("player " + std::to_string(slot + 1));
        // Every empty slot offers to add a player, in words.
        std::string emptySlots;
        for (int empty = slot; empty <= 2; ++empty)
            emptySlots += "expect-text Settings/PlayerSelector/Content/Item" + std::to_string(empty) + "/Empty/Label " +
                          Util::GetLocalizeText("SaveData", "SaveData_05") + "\n";
        ASSERT_EQ(Continue(std::string(OpenPlayerList) + "shot list-" + std::to_string(slot) + ".png\n" + emptySlots +
                           "tap Settings/PlayerSelector/Content/Item" + std::to_string(slot) + "/Empty\n" +
                           NewPlayerSteps(State::ADDPLAYER_CRITTER, 0, "Male") + AnswerMessagesUntil(State::HOME, 1) +
                           "shot home-" + std::to_string(slot + 1) + ".png\n"),
                  0);
        EXPECT_EQ(Controller().currentPlayerData.index, slot);
        EXPECT_EQ(Controller().globalData.currentPlayerIndex, slot);
    }
    ASSERT_EQ(Play(NextStart()), 0);
    EXPECT_EQ(Controller().currentPlayerData.index, 2);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(Slot(slot).index, slot);
    // Each opened on the first partner nobody had.
    EXPECT_NE(Slot(1).critterId, Slot(0).critterId);
    EXPECT_NE(Slot(2).critterId, Slot(0).critterId);
    EXPECT_NE(Slot(2).critterId, Slot(1).critterId);
}
