#include "core/ui/SwipeManager.h"

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"

namespace {

using Swipe = core::SwipeManager::Swipe;

TEST(SwipeManager, BandsAndThresholdsDecideTheSwipe) {
    platform::scene::Scene scene;
    core::SwipeManager& swipe = scene.Root().CreateChild("Area").AddComponent<core::SwipeManager>();
    const platform::Vec2 canvas{720, 1280};
    const float height = 1000;  // area from y -500 to 500
    struct Case {
        platform::Vec2 start, end;
        Swipe expected;
    };
    const Case cases[] = {
        {{100, 0}, {100 - 144, 0}, Swipe::Right},  // exactly 20 % of the width to the left
        {{100, 0}, {100 + 144, 0}, Swipe::Left},
        {{100, 0}, {100 - 143, 0}, Swipe::None},  // just short
        {{0, 409}, {-400, 409}, Swipe::Right},    // just under the top band
        {{0, 411}, {-400, 411}, Swipe::None},     // inside the 90-unit top band
        {{0, -429}, {-400, -429}, Swipe::Right},
        {{0, -431}, {-400, -431}, Swipe::None},  // inside the 70-unit bottom band
        {{0, 0}, {-400, 383}, Swipe::Right},     // under 30 % of the height upwards
        {{0, 0}, {-400, 384}, Swipe::None},      // diagonal: 30 % of the height
        {{0, 0}, {400, -390}, Swipe::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swipe.Evaluate(c.start, c.end, height, canvas), c.expected)
            << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y;
}

}  // namespace
