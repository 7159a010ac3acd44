/*
 * Checks how damage, heals and the weak mark move a boss's hit points, which stay between 0 and
 * the maximum.
 */
#include "game/HitPoints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

TEST(HitPoints, BossFallsAfterTheExpectedNumberOfHits) {
    const struct {
        int32_t hp;
        int32_t damage;
        int hits;
    } cases[] = {{100, 20, 5}, {200, 15, 14}, {300, 10, 30}, {1, 20, 1}};
    for (const auto& c : cases) {
        HitPoints boss(c.hp);
        int hits = 0;
        while (!boss.Damage(c.damage)) ++hits;
        // The hit that returns true ends the loop uncounted, hence the + 1. For 200 hp at 15 a
        // hit, 13 hits leave 5 and the 14th stops at 0.
        EXPECT_EQ(hits + 1, c.hits) << c.hp << " hp, " << c.damage << " a hit";
        EXPECT_EQ(boss.hp(), 0);
        EXPECT_FLOAT_EQ(boss.BeatRatio(), 100.0f);
        // Further hits keep it at 0; a heal of 1 brings it back.
        EXPECT_TRUE(boss.Damage(c.damage));
        EXPECT_FALSE(boss.Damage(-1));
        EXPECT_EQ(boss.hp(), 1);
    }
}

TEST(HitPoints, HealsStopAtTheMaximum) {
    HitPoints boss(100);
    boss.Damage(10);
    // Negative damage heals: 90 + 50 would be 140 but is held at 100.
    boss.Damage(-50);
    EXPECT_EQ(boss.hp(), 100);
    EXPECT_FLOAT_EQ(boss.BeatRatio(), 0.0f);
}

TEST(HitPoints, WeakBelowTheEyesOffMark) {
    HitPoints boss(100);
    boss.Damage(50);
    EXPECT_FALSE(boss.IsWeak(50, 100)) << "50 of 100 is not below 50";
    boss.Damage(1);
    EXPECT_TRUE(boss.IsWeak(50, 100)) << "49 of 100";
    HitPoints big(300);
    big.Damage(151);
    // 300 - 151 leaves 149, just below 150.
    EXPECT_TRUE(big.IsWeak(150, 300));
}

TEST(HitPoints, ZeroMaximumReadsAsOne) {
    HitPoints boss(0);
    // A maximum of 1 gives the ratio a divisor other than zero.
    EXPECT_EQ(boss.max(), 1);
    EXPECT_TRUE(std::isfinite(boss.BeatRatio()));
    EXPECT_FALSE(boss.IsWeak(0, 0));
    EXPECT_TRUE(boss.Damage(20));
    EXPECT_FLOAT_EQ(boss.BeatRatio(), 100.0f);
}

}  // namespace
}  // namespace game
