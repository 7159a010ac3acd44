/*
 * Checks that a hold belongs to the token TryTake returned, where 0 means the guard was already
 * held.
 */
#include "detection/BusyGuard.h"

#include <gtest/gtest.h>

using namespace BrushDetection;

TEST(BusyGuardTest, LateReleaseAfterAForcedOneLeavesTheNextHolderAlone) {
    BusyGuard guard;
    const auto first = guard.TryTake();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(guard.TryTake(), 0u);
    guard.ForceRelease();
    const auto second = guard.TryTake();
    ASSERT_NE(second, 0u);
    // The first token went stale at ForceRelease, so the second hold must survive this call.
    EXPECT_FALSE(guard.Release(first));  // the overrunning worker ends late
    EXPECT_TRUE(guard.IsBusy());
    EXPECT_TRUE(guard.Release(second));
    EXPECT_FALSE(guard.IsBusy());
    EXPECT_FALSE(guard.Release(second));  // never below zero
    EXPECT_NE(guard.TryTake(), 0u);
}
