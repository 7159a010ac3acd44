/*
 * Checks which advice text a player gets and how a showing is recorded. A label carries its age
 * bands as digits after the first dash, and GetAdviceIndex compares the labels of the player's
 * band by their levels in adviceList. MarkShown raises a level and stores the session number from
 * which the next choice measures its distance.
 */
#include "shell/AdviceChooser.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(AdviceChooser, AgeBands) {
    // Ages 0 to 4 are band 1, 5 to 12 band 2, and 13 starts band 3.
    for (auto [age, band] : std::vector<std::pair<int, int>>{{0, 1}, {4, 1}, {5, 2}, {12, 2}, {13, 3}, {40, 3}})
        EXPECT_EQ(AdviceChooser::AgeBand(age), band) << age;
}

TEST(AdviceChooser, ChoosesTheFirstLeastShownLabelOfTheBand) {
    const AdviceChooser chooser({"Advice_01-1", "Advice_02-23", "Advice_03-123", "Advice_04-2-3", "Advice_05-3"});
    struct Case {
        const char* name;
        std::vector<int32_t> levels;
        int32_t playNum;
        int32_t advicePlayNum;
        bool birthHide;
        int32_t age;
        int index;
    };
    // Age 8 is band 2, which has labels 1, 2 and 3, so the levels 1 0 2 give index 2. playNum must
    // be at least two above advicePlayNum, and three above once the whole band stands at level 1.
    // Label 3 ends in "-2-3" but belongs to band 2 alone: at age 13 its level 0 does not get it
    // chosen.
    const std::vector<Case> cases = {
        {"first session", {0, 0, 0, 0, 0}, 1, 0, false, 8, -1},
        {"second session", {0, 0, 0, 0, 0}, 2, 0, false, 8, 1},
        {"one session after the last", {0, 0, 0, 0, 0}, 5, 4, false, 8, -1},
        {"band 2 levels 1 0 2", {9, 1, 0, 2, 9}, 6, 4, false, 8, 2},
        {"band shown through, two after", {0, 1, 1, 1, 0}, 6, 4, false, 8, -1},
        {"band shown through, three after", {0, 1, 1, 1, 0}, 7, 4, false, 8, 1},
        {"band 2 from before a second dash", {0, 1, 1, 0, 0}, 6, 4, false, 8, 3},
        {"text after a second dash is no band", {0, 1, 1, 0, 1}, 6, 4, false, 13, -1},
        {"band 3", {0, 0, 0, 0, 0}, 2, 0, false, 13, 1},
        {"hidden age takes every label", {1, 1, 1, 1, 0}, 9, 4, true, 0, 4},
        {"entries beyond the level list are unseen", {1}, 6, 4, false, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::PlayerData player;
        player.adviceList = c.levels;
        player.advicePlayNum = c.advicePlayNum;
        EXPECT_EQ(chooser.GetAdviceIndex(player, c.birthHide, c.playNum, c.age), c.index);
    }
    // The one label is for band 3, so at age 8 the answer is -1 and not another band's text.
    EXPECT_EQ(AdviceChooser({"Advice_01-3"}).GetAdviceIndex(core::PlayerData{}, false, 2, 8), -1);
}

TEST(AdviceChooser, ShownLabelRisesOrCatchesUp) {
    core::PlayerData player;
    player.playNum = 7;
    player.adviceList = {1, 0, 1};
    AdviceChooser::MarkShown(player, 1);
    EXPECT_EQ(player.adviceList, (std::vector<int32_t>{1, 1, 1}));
    AdviceChooser::MarkShown(player, 0);
    EXPECT_EQ(player.adviceList, (std::vector<int32_t>{2, 1, 1}));
    // With 7 stored here, session 8 would still be too early for new advice.
    EXPECT_EQ(player.advicePlayNum, 7);
}

}  // namespace
}  // namespace shell
