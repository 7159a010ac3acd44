/*
 * Checks the conversion of slider values to whole levels from 0 to 5, and that moves are applied
 * at once while saving waits for Close.
 */
#include "players/SoundLevels.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace players {
namespace {

// Fractions are dropped: 3.7 gives 3, and 7.2 is held at 5. NaN needs its own row: comparisons
// with it are false, so a plain clamp can let it through.
TEST(SoundLevels, SliderValueIsFlooredAndKeptInRange) {
    const struct {
        float value;
        int32_t level;
    } cases[] = {{0.0f, 0}, {0.99f, 0}, {1.0f, 1},  {3.7f, 3},
                 {5.0f, 5}, {7.2f, 5},  {-1.5f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(SoundLevels::LevelFromSlider(c.value), c.level) << c.value;
}

TEST(SoundLevels, AppliedOnEveryMoveSavedOnlyOnClose) {
    core::GlobalData global;
    std::vector<int32_t> bgm, se;
    int saves = 0;
    SoundLevels levels(
        global, [&](int32_t l) { bgm.push_back(l); }, [&](int32_t l) { se.push_back(l); }, [&] { ++saves; });
    EXPECT_EQ(levels.BgmChanged(2.4f), 2);
    EXPECT_EQ(levels.BgmChanged(1.0f), 1);
    EXPECT_EQ(levels.SeChanged(4.9f), 4);
    EXPECT_EQ(bgm, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(se, (std::vector<int32_t>{4}));
    EXPECT_EQ(global.bgm, 1);
    EXPECT_EQ(global.se, 4);
    EXPECT_EQ(saves, 0);
    levels.Close();
    EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace players
