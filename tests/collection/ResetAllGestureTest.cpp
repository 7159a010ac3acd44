/*
 * Checks the press-and-hold gesture that resets everything: Press starts a countdown, Release
 * cancels it, and CountDownEnded moves on to a reset that runs until ResetAllEnded. The static
 * helpers that size the explosion and send stickers outwards are checked with fixed numbers, then
 * with random draws.
 */
#include "collection/ResetAllGesture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/Random.h"

namespace collection {
namespace {

TEST(ResetAllGestureTest, ReleaseCancelsTheCountdownButNeverARunningResetAll) {
    EXPECT_NEAR(ResetAllGesture::CountDownSeconds, 3.36f, 1e-5f);
    ResetAllGesture early;
    ASSERT_TRUE(early.Press());
    EXPECT_TRUE(early.CoverActive());
    EXPECT_TRUE(early.Release());
    EXPECT_FALSE(early.CountDownEnded());
    EXPECT_FALSE(early.CoverActive());

    ResetAllGesture held;
    held.Press();
    ASSERT_TRUE(held.CountDownEnded());
    // The finger lifts while the stickers fly: the reset-all goes on.
    EXPECT_FALSE(held.Release());
    EXPECT_EQ(held.phase(), ResetAllGesture::Phase::RESETTING_ALL);
    EXPECT_TRUE(held.CoverActive());
    // A new press is refused until ResetAllEnded returns the gesture to rest.
    EXPECT_FALSE(held.Press());
    held.ResetAllEnded();
    EXPECT_FALSE(held.CoverActive());
    EXPECT_TRUE(held.Press());
}

TEST(ResetAllGestureTest, ExplosionSizeAndFlyOutDirections) {
    EXPECT_FALSE(ResetAllGesture::IsLargeExplosion(14));
    EXPECT_FLOAT_EQ(ResetAllGesture::Growth(14), 1.2f);
    EXPECT_TRUE(ResetAllGesture::IsLargeExplosion(15));
    EXPECT_FLOAT_EQ(ResetAllGesture::Growth(15), 1.5f);

    // The offset from the centre is scaled to length 1: 30/50 and 40/50.
    const Point2 right = ResetAllGesture::FlyOutDirection({30, 40});
    EXPECT_FLOAT_EQ(right.x, 0.6f);
    EXPECT_FLOAT_EQ(right.y, 0.8f);
    // A sticker at the centre whose first random draw is zero draws again.
    platform::Random::Cosmetic().Script({0.5, 0.5, 1.0, 0.5});
    const Point2 drawn = ResetAllGesture::FlyOutDirection({0, 0});
    platform::Random::Cosmetic().ClearScript();
    EXPECT_FLOAT_EQ(drawn.x, 1);
    EXPECT_FLOAT_EQ(drawn.y, 0);
    for (int i = 0; i < 50; ++i) {
        const Point2 d = ResetAllGesture::FlyOutDirection({0, 0});
        EXPECT_NEAR(std::hypot(d.x, d.y), 1, 1e-5);
        const int spin = ResetAllGesture::FlyOutSpin();
        EXPECT_GE(spin, -720);
        EXPECT_LT(spin, 720);
    }
}

}  // namespace
}  // namespace collection
