/*
 * Checks that a smoother averages a sliding window and blends the mean with its previous value,
 * and that the bounded queue drops from the front.
 */
#include "detection/ValueSmoother.h"

#include <gtest/gtest.h>

#include "detection/FixedSizeQueue.h"

using namespace BrushDetection;

TEST(ValueSmootherTest, FirstValueFillsTheWindowThenBlendsWithThePast) {
    ValueSmoother s(0.5f, 4);
    s.Add(4);
    EXPECT_FLOAT_EQ(s.CurrentValue(), 4);
    s.Add(8);
    // The first Add filled all four slots, so the window is 4, 4, 4, 8 with mean 5; blending gives
    // 0.5 * 4 + 0.5 * 5 = 4.5.
    EXPECT_FLOAT_EQ(s.GetAverage(), 5);
    EXPECT_FLOAT_EQ(s.CurrentValue(), 4.5f);
    EXPECT_FLOAT_EQ(s.LastValue(), 8);
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_FLOAT_EQ(s.CurrentValue(), 0);
}

TEST(ValueSmootherTest, SettingsAreClamped) {
    EXPECT_FLOAT_EQ(ValueSmoother(1.5f, 3).PastInfluence(), 0.99f);
    EXPECT_FLOAT_EQ(ValueSmoother(-1, 3).PastInfluence(), 0);
    EXPECT_EQ(ValueSmoother(0.5f, 99).Capacity(), 30);
}

TEST(ValueSmootherTest, FixedSizeQueueDropsTheOldest) {
    FixedSizeQueue<int> q(2);
    for (int i = 1; i <= 3; ++i) q.Enqueue(i);
    EXPECT_EQ(q.Count(), 2);
    EXPECT_EQ(q.Peek(), 2);
    EXPECT_EQ(q.Back(), 3);
}
