/*
 * Checks how a player's age and chosen play length select the tuning values a session reads.
 * SetPlayer turns the two into difficulty and index, and the accessors then read the lists through
 * them. Age depends on today's date, so the fixture holds the clock at a fixed day.
 */
#include "game/GameBalance.h"

#include <gtest/gtest.h>

#include "core/data/PlayerData.h"
#include "platform/base/Clock.h"

namespace game {
namespace {

using platform::DateKind;
using platform::DateTime;

class GameBalanceTest : public ::testing::Test {
protected:
    // The birthday falls on the fixture's current day, so the player has just reached the given
    // age.
    core::PlayerData BornYearsAgo(int years) const {
        core::PlayerData player;
        player.birthYear = 2026 - years;
        player.birthMonth = 3;
        player.birthDay = 1;
        return player;
    }

    // Must stay declared before the ScopedClock, which is built from it and is destroyed first.
    platform::SimulatedClock clock{DateTime::FromCivil(2026, 3, 1, 12, 0, 0, DateKind::Utc)};
    platform::ScopedClock scoped{clock};
};

TEST_F(GameBalanceTest, AgeBrackets) {
    const struct {
        int age;
        int bracket;
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {9, 1}, {10, 2}, {40, 2}};
    for (const auto& c : cases) {
        GameBalance gb;
        gb.SetPlayer(BornYearsAgo(c.age));
        EXPECT_EQ(gb.difficulty, c.bracket) << "age " << c.age;
    }
    // At 12 the bracket would be 2; a hidden birthday gives 1 instead.
    core::PlayerData hidden = BornYearsAgo(12);
    hidden.birthHide = true;
    GameBalance gb;
    gb.SetPlayer(hidden);
    EXPECT_EQ(gb.difficulty, 1);
}

TEST_F(GameBalanceTest, AgeBelowTheFirstBorderKeepsTheBracket) {
    GameBalance gb;
    // Raises the lowest border to 3, so that age 2 matches no bracket and the value set beforehand
    // stays.
    gb.BorderAge = {3, 6, 10};
    gb.difficulty = 2;
    gb.SetPlayer(BornYearsAgo(2));
    EXPECT_EQ(gb.difficulty, 2);
}

TEST_F(GameBalanceTest, ValuesByPlayLengthAndAge) {
    GameBalance gb;
    core::PlayerData player = BornYearsAgo(10);
    const struct {
        int minutes;
        int bossAppearSec;
        int bossHp;
        size_t guideAreas;
        int firstQuota;
    } cases[] = {{1, 30, 100, 15, 3}, {2, 50, 200, 30, 3}, {3, 80, 300, 45, 3}};
    for (const auto& c : cases) {
        player.playMin = c.minutes;
        gb.SetPlayer(player);
        EXPECT_EQ(gb.index, c.minutes - 1);
        EXPECT_EQ(gb.Get(gb.BossAppearSec), c.bossAppearSec);
        EXPECT_EQ(gb.Get(gb.BossHp), c.bossHp);
        EXPECT_EQ(gb.BrushingAssist(gb.index).size(), c.guideAreas);
        // The guide areas together fill the play time exactly: 15 areas of 4 s make 60 s.
        EXPECT_EQ(gb.BrushingAssist(gb.index).size() * gb.BrushingAssistInterval, c.minutes * 60.0f);
    }
    EXPECT_EQ(gb.GetD(gb.MyAttack), 10);
    EXPECT_FLOAT_EQ(gb.GetD(gb.DarkCritterAttackInterval), 3.0f);
    player.playMin = 9;
    gb.SetPlayer(player);
    EXPECT_EQ(gb.index, 1) << "an impossible length reads as two minutes";
}

TEST_F(GameBalanceTest, ConfiguredListsAreWhatTheSessionReads) {
    GameBalance gb;
    // The lists are numbered from 1 and the accessors from 0, so BrushingAssist2 is read at index
    // 1.
    gb.BrushingAssist2 = {1, 2};
    gb.BeatQuota2[3] = 99;
    EXPECT_EQ(gb.BrushingAssist(1), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(gb.BeatQuota(1)[3], 99);
    EXPECT_EQ(gb.BeatQuota(2), gb.BeatQuota3);
    EXPECT_EQ(GameBalance::PindleId, 152);
}

}  // namespace
}  // namespace game
