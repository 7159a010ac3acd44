/*
 * Checks that a reset puts both extremes on the new value, while later values move an extreme only
 * when they fall outside the range.
 */
#include "game/RatioTracker.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(RatioTracker, ResetSetsBothExtremesThenTheyOnlyWiden) {
    RatioTracker clean;
    clean.Set(50, true);
    clean.Set(40, false);
    clean.Set(70, false);
    clean.Set(60, false);
    EXPECT_FLOAT_EQ(clean.value, 60);
    EXPECT_FLOAT_EQ(clean.min, 40);
    EXPECT_FLOAT_EQ(clean.max, 70);
    clean.Set(55, true);
    EXPECT_FLOAT_EQ(clean.min, 55);
    EXPECT_FLOAT_EQ(clean.max, 55);
}

}  // namespace
}  // namespace game
