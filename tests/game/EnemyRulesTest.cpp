/*
 * Checks the decisions about enemies and the boss one rule at a time, with plain numbers in and a
 * verdict out, so no session has to run. Where a rule depends on tuning, the tests take a default
 * GameBalance, so changing its quotas or boss times changes what is expected here. Rules that
 * choose rows work on the small table from Rows(), and Ids() turns the chosen row pointers into
 * ids that can be compared in order.
 */
#include "game/EnemyRules.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Row ids run from 1 to 6 with levels 1, 1, 2, 0, 3, 1. Id 4, the row of level 0, is the one
// BossRow finds, and id 2 is the one row left out of the tutorial. The expected lists below depend
// on both.
std::vector<core::DarkData> Rows() {
    std::vector<core::DarkData> rows;
    const int32_t levels[] = {1, 1, 2, 0, 3, 1};
    for (int32_t i = 0; i < 6; ++i) {
        core::DarkData row;
        row.id = i + 1;
        row.level = levels[i];
        row.tutorial = i != 1;
        rows.push_back(row);
    }
    return rows;
}

// Keeps the order of the rows, so the tests also pin the order of a result. A null pointer in the
// list would be dereferenced.
std::vector<int32_t> Ids(const std::vector<const core::DarkData*>& rows) {
    std::vector<int32_t> ids;
    for (const core::DarkData* row : rows) ids.push_back(row->id);
    return ids;
}

TEST(EnemyRules, LevelRisesAtEachQuota) {
    GameBalance gb;
    // Each pair is a beat count and the level expected right after it. With play length 0 the
    // second beat still gives level 1 and the third gives 2; past the last quota the level stays
    // at 5.
    const struct {
        int32_t playLength;
        std::vector<std::pair<int32_t, int32_t>> levelAtBeats;
    } cases[] = {
        {0, {{2, 1}, {3, 2}, {5, 2}, {6, 3}, {15, 3}, {16, 4}, {30, 4}, {31, 5}, {200, 5}}},
        {1, {{3, 2}, {10, 2}, {11, 3}, {31, 4}, {61, 5}}},
        {2, {{3, 2}, {16, 3}, {46, 4}, {90, 4}, {91, 5}}},
    };
    for (const auto& c : cases) {
        int32_t level = 1;
        // Both carry over from one pair to the next, so the rule sees every beat in turn, counted
        // from 1, as it would in play.
        int32_t beats = 0;
        for (const auto& [beat, expected] : c.levelAtBeats) {
            while (beats < beat) level = EnemyRules::LevelAfterBeat(level, ++beats, gb.BeatQuota(c.playLength));
            EXPECT_EQ(level, expected) << "play length " << c.playLength << ", beat " << beat;
        }
    }
}

TEST(EnemyRules, QuickRespawnAndTimedSpawning) {
    // With nobody alive the next enemy comes at once, however dirty the teeth. Otherwise
    // cleanliness must be above 75, not equal to it, and three alive at level 2 are too many.
    const struct {
        int32_t alive;
        int32_t level;
        float clean;
        bool respawn;
    } cases[] = {{0, 1, 0, true},      {0, 3, 75, true}, {1, 2, 75, false},
                 {1, 2, 75.01f, true}, {2, 2, 80, true}, {3, 2, 100, false}};
    for (const auto& c : cases)
        EXPECT_EQ(EnemyRules::QuickRespawn(c.alive, c.level, c.clean, 75), c.respawn)
            << c.alive << " alive at level " << c.level << ", clean " << c.clean;
    // An enemy is due when the first value has run down to zero or below and fewer are alive than
    // the level.
    EXPECT_TRUE(EnemyRules::EnemyDue(0, 0, 1));
    EXPECT_FALSE(EnemyRules::EnemyDue(0, 1, 1)) << "level 1 holds one enemy";
    EXPECT_FALSE(EnemyRules::EnemyDue(0.1f, 0, 1));
    EXPECT_TRUE(EnemyRules::EnemyDue(-0.5f, 1, 2));
}

TEST(EnemyRules, BossAppearsOnceAfterTimeAndCleanTeeth) {
    GameBalance gb;
    // The boss needs the time left to be at or under a limit and cleanliness of 75 or more. The
    // limit is the play time minus BossAppearSec: 60 - 30 = 30, 120 - 50 = 70 and 180 - 80 = 100
    // seconds.
    const struct {
        int32_t index;
        float timeLeft;
        float clean;
        bool appeared;
        bool due;
    } cases[] = {{0, 30.5f, 100, false, false}, {0, 30, 75, false, true},     {0, 30, 74.99f, false, false},
                 {0, 10, 90, true, false},      {1, 70, 80, false, true},     {1, 70.5f, 80, false, false},
                 {2, 100, 75, false, true},     {2, 100.5f, 75, false, false}};
    for (const auto& c : cases) {
        // The index and the minutes passed below describe the same length and must move together.
        gb.index = c.index;
        EXPECT_EQ(EnemyRules::BossDue(gb, c.index + 1, c.timeLeft, c.clean, c.appeared), c.due)
            << c.index + 1 << " min, " << c.timeLeft << " s left, clean " << c.clean;
    }
}

TEST(EnemyRules, PlayLengthOutsideOneToThreeReadsAsDefault) {
    EXPECT_EQ(EnemyRules::PlaySeconds(1), 60.0f);
    EXPECT_EQ(EnemyRules::PlaySeconds(3), 180.0f);
    EXPECT_EQ(EnemyRules::PlaySeconds(0), 120.0f);
    EXPECT_EQ(EnemyRules::PlaySeconds(-4), 120.0f);
    // Multiplying this by 60 does not fit in 32 bits, so the range has to be checked before the
    // seconds are worked out.
    EXPECT_EQ(EnemyRules::PlaySeconds(2000000000), 120.0f);
}

TEST(EnemyRules, RowsByLevelShownAndTutorial) {
    const std::vector<core::DarkData> rows = Rows();
    EXPECT_EQ(Ids(EnemyRules::EligibleRows(rows, 1, {})), (std::vector<int32_t>{1, 2, 6}));
    // Level 2 also admits the rows of level 1, and the list of ids already shown takes out id 2.
    EXPECT_EQ(Ids(EnemyRules::EligibleRows(rows, 2, {2})), (std::vector<int32_t>{1, 3, 6}));
    EXPECT_TRUE(EnemyRules::EligibleRows(rows, 1, {1, 2, 6}).empty());
    EXPECT_EQ(EnemyRules::BossRow(rows)->id, 4);
    // Takes the first three tutorial rows in table order: id 2 is skipped, and the row of level 0
    // is not.
    EXPECT_EQ(Ids(EnemyRules::TutorialRows(rows, 3)), (std::vector<int32_t>{1, 3, 4}));

    // Even when the random source repeats one value, two rows must come back.
    platform::Random::Logic().Script({0, 0, 0});
    EXPECT_EQ(EnemyRules::PickRandomRows(rows, 3, {}, 2).size(), 2u);
    // The scripted source is reached through a static call, so the script is removed before the
    // next draws.
    platform::Random::Logic().ClearScript();
    EXPECT_EQ(EnemyRules::PickRandomRows(rows, 1, {}, 10).size(), 3u);
    EXPECT_TRUE(EnemyRules::PickRandomRows(rows, 0, {}, 1).empty());
}

TEST(EnemyRules, TableNeedsABossRowAndKnownStages) {
    std::vector<core::DarkData> rows = Rows();
    EXPECT_TRUE(EnemyRules::CheckTable(rows).ok());
    // This was the one row of level 0, so the table now has no boss.
    rows[3].level = 1;
    EXPECT_FALSE(EnemyRules::CheckTable(rows).ok());
    EXPECT_EQ(EnemyRules::BossRow(rows), nullptr);
    rows = Rows();
    // Stage ids stop one short of StageCount.
    rows[0].stageId = EnemyRules::StageCount;
    EXPECT_FALSE(EnemyRules::CheckTable(rows).ok());
}

TEST(EnemyRules, TutorialRefillsUntilTenAreOnTheirWay) {
    // The first two counts are added and compared with the third: 1 + 8 leaves room for one more,
    // 1 + 9 does not.
    EXPECT_TRUE(EnemyRules::TutorialRefill(1, 8, 10));
    EXPECT_FALSE(EnemyRules::TutorialRefill(1, 9, 10));
    EXPECT_FALSE(EnemyRules::TutorialRefill(10, 0, 10));
}

TEST(EnemyRules, EveryTempoPlusOnethThrowHealsAWeakBoss) {
    for (int32_t tempo : {5, 4}) {
        // TakeHealingThrow keeps its count here between calls, so one variable must serve the
        // whole run. At tempo 5 the healing throws are 6, 12 and 18.
        int32_t stainCount = 0;
        std::vector<int> heals;
        for (int throwNo = 1; throwNo <= 3 * (tempo + 1); ++throwNo)
            if (EnemyRules::TakeHealingThrow(stainCount, tempo)) heals.push_back(throwNo);
        EXPECT_EQ(heals, (std::vector<int>{tempo + 1, 2 * (tempo + 1), 3 * (tempo + 1)})) << "tempo " << tempo;
    }
}

}  // namespace
}  // namespace game
