/*
 * Checks a row of stains as a whole: its layout, the random spread of dirt that gives a wanted
 * clean ratio, and the choice of targets for throws and strokes. The ratio is the share of grades
 * missing from full, with balls in the air already counted as dirt. CleanRatio and the pick
 * methods take the grade one ball adds.
 */
#include "game/StainField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace game {
namespace {

StainField Field(size_t n) {
    std::vector<core::StainData> rows(n);
    for (size_t i = 0; i < n; ++i) rows[i].id = static_cast<int32_t>(i + 1);
    // The value is taken unchecked, so callers must ask for at least two stains.
    return StainField::Create(rows).value();
}

float GradeSum(const StainField& field) {
    float sum = 0;
    for (const Stain& s : field.stains()) sum += s.grade();
    return sum;
}

TEST(StainField, NeedsTwoStains) {
    EXPECT_FALSE(StainField::Create({}).ok());
    EXPECT_FALSE(StainField::Create({core::StainData{1, 0}}).ok());
    const StainField field = Field(5);
    // Five stains have four gaps, so 480 / 4 = 120, running from -240 to 240 around the centre.
    EXPECT_FLOAT_EQ(field.MarginX(480), 120);
    EXPECT_FLOAT_EQ(field.StainX(0, 480), -240);
    EXPECT_FLOAT_EQ(field.StainX(4, 480), 240);
}

TEST(StainField, ResetCleansExactlyTheStartRatioInFifthsOfAStain) {
    StainField field = Field(10);
    platform::Random random(7, 1);
    field.ResetStains(50, random);
    EXPECT_FLOAT_EQ(field.CleanRatio(1), 50);
    for (const Stain& s : field.stains()) {
        EXPECT_FLOAT_EQ(s.maxGrade(), 10);
        // Pieces of 2 grades leave every stain at an even grade.
        EXPECT_FLOAT_EQ(std::fmod(s.grade(), 2.0f), 0) << s.grade();
    }
}

TEST(StainField, ResetEndsForEveryRatioAndStainCount) {
    platform::Random random(11, 3);
    // These counts include ones where a percent is no whole piece: 3 stains hold 30 grades, so 1
    // percent is 0.3 of a grade, yet the ratio must still be met.
    for (size_t n : {2u, 3u, 7u, 10u, 13u}) {
        StainField field = Field(n);
        for (int c = 0; c <= 100; ++c) {
            field.ResetStains(static_cast<float>(c), random);
            EXPECT_NEAR(field.CleanRatio(1), static_cast<float>(c), 1e-3f) << n << " stains, ratio " << c;
            for (const Stain& s : field.stains()) EXPECT_EQ(s.ReserveCount(), 0u);
        }
    }
}

TEST(StainField, ResetKeepsBadRatiosInRange) {
    StainField field = Field(3);
    platform::Random random(5, 5);
    field.ResetStains(250, random);
    EXPECT_FLOAT_EQ(GradeSum(field), 0);
    EXPECT_FLOAT_EQ(field.CleanRatio(1), 100);
    field.ResetStains(-3, random);
    EXPECT_FLOAT_EQ(field.CleanRatio(1), 0);
    // NaN ends as fully dirty, infinity as fully clean.
    field.ResetStains(std::numeric_limits<float>::quiet_NaN(), random);
    EXPECT_FLOAT_EQ(field.CleanRatio(1), 0);
    field.ResetStains(std::numeric_limits<float>::infinity(), random);
    EXPECT_FLOAT_EQ(field.CleanRatio(1), 100);
}

TEST(StainField, ThrowsReserveAndStrokesSkipCleanTeeth) {
    StainField field = Field(10);
    platform::Random random(1, 1);
    field.ResetStains(100, random);
    EXPECT_FALSE(field.PickCleanTarget(1, random).has_value()) << "nothing to clean at 100";

    const size_t target = field.PickThrowTarget(2, random).value();
    field.stains()[target].AddReserve(42);
    // Ten stains hold 100 grades; one reserved ball of 2 leaves 98 percent clean.
    EXPECT_FLOAT_EQ(field.CleanRatio(2), 98) << "the reservation lowers the ratio at once";
    EXPECT_EQ(field.PickCleanTarget(2, random), target) << "a ball in the air is cleanable";

    field.ResetStains(0, random);
    EXPECT_FLOAT_EQ(field.CleanRatio(1), 0);
    EXPECT_FALSE(field.PickThrowTarget(1, random).has_value()) << "every stain is full";
    // Taking one grade off stain 3 makes it the only one with room for a ball of 1, so the random
    // pick has a single outcome.
    field.stains()[3].Clean(1);
    EXPECT_EQ(field.PickThrowTarget(1, random), 3u);
}

}  // namespace
}  // namespace game
