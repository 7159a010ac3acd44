/*
 * Checks the shot rules as plain functions on a charge and on hit points: strokes build the
 * charge, an attack on a live target spends it, and hits wear a target down.
 */
#include "game/ShotRules.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ShotRules, ChargeFireAndSpend) {
    GameBalance gb;
    gb.MyCharge = {3, 3, 3};
    int32_t charge = 0;
    for (int i = 0; i < 5; ++i) charge = ShotRules::Charge(charge, gb);
    EXPECT_EQ(charge, 3) << "the charge stops at a full shot";
    EXPECT_TRUE(ShotRules::Ready(charge, gb));
    EXPECT_EQ(ShotRules::AfterAttack(charge, false, gb), 3) << "no live target keeps the charge";
    EXPECT_EQ(ShotRules::AfterAttack(charge, true, gb), 0);

    // With a threshold of 0, comparing the charge alone would make an empty shot ready.
    gb.MyCharge = {0, 0, 0};
    EXPECT_FALSE(ShotRules::Ready(0, gb)) << "a charge of 0 in the tuning still needs a stroke";
    EXPECT_TRUE(ShotRules::Ready(ShotRules::Charge(0, gb), gb));
}

TEST(ShotRules, HitsBeatEnemiesButNeverRemoveTheBoss) {
    GameBalance gb;
    gb.difficulty = 1;
    HitPoints enemy(gb.Get(gb.DarkHp));
    EXPECT_TRUE(ShotRules::Hit(enemy, false, gb).beaten);
    HitPoints boss(gb.Get(gb.BossHp));
    // At 15 a hit the seventh takes the boss from 10 to 0; the last three must still report a boss
    // hit.
    for (int i = 0; i < 10; ++i) {
        const auto hit = ShotRules::Hit(boss, true, gb);
        EXPECT_FALSE(hit.beaten);
        EXPECT_TRUE(hit.bossHit);
    }
    EXPECT_EQ(boss.hp(), 0) << "7 hits of 15 take 100 hit points";
}

}  // namespace
}  // namespace game
