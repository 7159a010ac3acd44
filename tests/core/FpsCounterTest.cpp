/*
 * Feeds frame times and screen sizes to the counter directly, so neither test depends on real time
 * or a window.
 */
#include "core/ui/FpsCounter.h"

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"

namespace {

TEST(FpsCounter, HalfASecondOfFramesGivesTheRateToOneDecimal) {
    platform::scene::Scene scene;
    auto& counter = scene.Root().CreateChild("Fps").AddComponent<core::FpsCounter>();
    // 29 frames of 1/59.8 s make 0.485 s, short of the half second; the 30th brings 0.502 s, and
    // 30 / 0.502 is 59.8.
    for (int i = 0; i < 29; ++i) counter.Count(1.0f / 59.8f);
    EXPECT_EQ(counter.Text(), " 0fps");  // not yet half a second
    counter.Count(1.0f / 59.8f);
    EXPECT_EQ(counter.Text(), " 59.8fps");
    EXPECT_EQ(counter.frameCount, 0);
    for (int i = 0; i < 31; ++i) counter.Count(1.0f / 60.0f);
    EXPECT_EQ(counter.Text(), " 60fps");
}

TEST(FpsCounter, BoxAndFontFollowTheScreensLongSide) {
    platform::scene::Scene scene;
    auto& counter = scene.Root().CreateChild("Fps").AddComponent<core::FpsCounter>();
    counter.Resize(720, 1280);
    EXPECT_EQ(counter.screenLongSide, 1280);
    // 1280 / 10 is 128, and 1280 / 30 is 42.67, cut to 42; a long side of 2400 gives 240 and 80.
    EXPECT_EQ(counter.boxRect, (core::FpsCounter::Box{1, 1, 128, 42}));
    EXPECT_EQ(counter.fontSize, 34);
    counter.Resize(2400, 1080);
    EXPECT_EQ(counter.boxRect, (core::FpsCounter::Box{1, 1, 240, 80}));
    EXPECT_EQ(counter.fontSize, 65);
}

}  // namespace
