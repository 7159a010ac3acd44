/*
 * Checks one stain's grade between 0 and full, together with the reservations of balls still in
 * the air. Reserved balls count towards the later grade but leave the current one alone until the
 * ball lands.
 */
#include "game/Stain.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(Stain, ReservedBallsCountBeforeTheyLand) {
    Stain stain;
    stain.Reset(10, 8, 0);
    EXPECT_TRUE(stain.Addable(1));
    stain.AddReserve(7);
    stain.AddReserve(7);
    EXPECT_EQ(stain.ReserveCount(), 1u) << "a thrower reserves once";
    EXPECT_FLOAT_EQ(stain.GetAfterGrade(1), 9);
    stain.AddReserve(8);
    // Two reservations on a grade of 8 already make 10.
    EXPECT_FALSE(stain.Addable(1)) << "reserved to full";
    // A landing ball gives up its reservation before its grade is added; otherwise it would count
    // twice.
    stain.RemoveReserve(7);
    stain.Add(1, 0);
    EXPECT_FLOAT_EQ(stain.grade(), 9);
    stain.RemoveReserve(8);
    stain.Add(5, 0);
    EXPECT_FLOAT_EQ(stain.grade(), 10) << "never above full";
    stain.RemoveReserve(99);
    EXPECT_EQ(stain.ReserveCount(), 0u);
}

TEST(Stain, CleaningStopsAtZeroAndABallInTheAirStillCounts) {
    Stain stain;
    stain.Reset(10, 1.5f, 0);
    stain.Clean(1);
    EXPECT_FLOAT_EQ(stain.grade(), 0.5f);
    stain.Clean(1);
    EXPECT_FLOAT_EQ(stain.grade(), 0);
    EXPECT_FALSE(stain.Visible());
    EXPECT_FALSE(stain.Cleanable(2));
    stain.AddReserve(1);
    // The grade is still 0, so only the reservation makes the stain cleanable.
    EXPECT_TRUE(stain.Cleanable(2));
    EXPECT_FLOAT_EQ(stain.grade(), 0);
}

TEST(Stain, ColourMixAndScale) {
    Stain stain;
    stain.Reset(10, 5, 0);
    EXPECT_LT(stain.ColorMix(0), 0) << "grade 0 is fully transparent";
    EXPECT_LT(stain.ColorMix(-1), 0);
    EXPECT_FLOAT_EQ(stain.ColorMix(5), 0.5f);
    EXPECT_FLOAT_EQ(stain.ColorMix(10), 1);
    // Grades beyond the full 10 stay at a mix of 1.
    EXPECT_FLOAT_EQ(stain.ColorMix(25), 1);
    EXPECT_FLOAT_EQ(stain.Scale(), 0.7f);
}

}  // namespace
}  // namespace game
