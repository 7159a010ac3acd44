/*
 * Drives a Brush through simulated time and checks at which step indexes strokes fire: the first
 * one, the spacing, and the restart after a pause.
 */
#include "detection/Brush.h"

#include <gtest/gtest.h>

using namespace BrushDetection;

namespace {
// Runs fixed steps of 0.02 s with the given speed; returns the steps at which a stroke fired.
std::vector<int> Steps(Brush& brush, int steps, float speed, int offset = 0) {
    std::vector<int> fired;
    for (int i = 0; i < steps; ++i) {
        brush.AdvanceClock(0.02f);
        brush.UpdateNonZeroSpeed(speed, 0.02f);
        // The speed is tested first, so IsAttackable is not called while it is zero.
        if (brush.SmoothedSpeed() != 0 && brush.IsAttackable()) fired.push_back(offset + i);
    }
    return fired;
}
}  // namespace

TEST(BrushTest, SteadySpeedStrokesEveryTwoTenthsAfterAQuietFirstCheck) {
    Brush brush;
    brush.Init();
    const auto fired = Steps(brush, 101, 5);
    // Strokes fall at indexes 10, 20 and so on to 100, so the tenth needs the 101st step.
    ASSERT_EQ(fired.size(), 10u);
    EXPECT_EQ(fired.front(), 10);
    for (size_t i = 1; i < fired.size(); ++i) EXPECT_EQ(fired[i] - fired[i - 1], 10);
}

TEST(BrushTest, ASecondWithoutSpeedResetsAndTheNextRunStartsOver) {
    Brush brush;
    brush.Init();
    Steps(brush, 50, 5);
    // 51 steps make 1.02 s, just past the full second.
    Steps(brush, 51, 0);
    EXPECT_FLOAT_EQ(brush.SmoothedSpeed(), 0);
    const auto fired = Steps(brush, 30, 5, 0);
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.front(), 10);
}

TEST(BrushTest, WithoutAClockRestartTheIntervalIsAlwaysTheMaximum) {
    Brush brush;
    brush._minAttackSpeed = 0.8f;
    brush.Init();
    const auto fired = Steps(brush, 25, 5);
    ASSERT_FALSE(fired.empty());
    // Index 9 is the tenth step, 0.2 s in.
    EXPECT_EQ(fired.front(), 9);
}
