/*
 * Checks the mapping between canvas units, counted from the lower-left corner, and world points
 * centred on the canvas, at 100 units to one.
 */
#include "platform/ui/WorldSpace.h"

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {
namespace {

// Near 1280 neighbouring floats lie about 1.2e-4 apart, so there this tolerance asks for the exact
// value.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(WorldSpace, CanvasCentreIsTheWorldOriginInHundredthsOfTheCanvas) {
    const WorldSpace world({720.0f, 1280.0f});
    // Half of 720 and of 1280, divided by 100.
    ExpectNear(world.LeftBottomWorldPoint(), {-3.6f, -6.4f});
    ExpectNear(world.CanvasToWorld({360.0f, 640.0f}), {0.0f, 0.0f});
    ExpectNear(world.WorldToCanvas({0.0f, 6.4f}), {360.0f, 1280.0f});
    ExpectNear(world.WorldToCanvas(world.CanvasToWorld({12.0f, 34.0f})), {12.0f, 34.0f});
}

TEST(WorldSpace, PlacesNodesOfAWiderCanvasAtWorldPoints) {
    scene::Scene scene;
    Canvas& canvas = scene.Root().AddComponent<Canvas>();
    canvas.SetScreenSize(1440, 1280);  // landscape: the canvas grows to 1440 x 1280 at scale 1
    const WorldSpace world = WorldSpace::Of(canvas);
    ExpectNear(world.LeftBottomWorldPoint(), {-7.2f, -6.4f});

    scene::Node& effect = scene.Root().CreateChild("Effect");
    scene::Node& inner = effect.CreateChild("Inner");
    // With the parent shifted by 100 units, Place has to allow for the parent's position; an
    // offset computed from the canvas alone would miss by that much.
    effect.Rect().anchoredPosition = {100.0f, 0.0f};
    // The top centre of the screen, where an applause effect stands.
    world.Place(inner, {0.0f, -world.LeftBottomWorldPoint().y});
    ExpectNear(inner.Rect().WorldPosition(), {720.0f, 1280.0f});
    ExpectNear(world.WorldPosition(inner), {0.0f, 6.4f});
}

}  // namespace
}  // namespace platform::ui
