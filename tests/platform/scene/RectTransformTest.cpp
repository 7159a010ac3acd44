/*
 * Checks how anchors, pivot, size, rotation and scale become local rects and world positions on a
 * canvas. World coordinates start at the canvas's lower-left corner with y pointing up, while a
 * local rect is measured from the node's own pivot. The tests write fields and read the results
 * straight away, with no Step between.
 */
#include "platform/scene/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/scene/Engine.h"

using namespace platform::scene;
using platform::Rect;
using platform::Vec2;

namespace {

// Compares each axis with a small tolerance, since the transforms round in floating point.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

}  // namespace

TEST(RectTransform, CanvasRootPutsTheOriginAtTheLowerLeftCorner) {
    Engine engine({720, 1280});
    const RectTransform& root = engine.GetScene().Root().Rect();
    // The root's pivot lies in its middle, so a 720 x 1280 canvas starts at (-360, -640) locally
    // and the pivot itself sits at (360, 640) in the world.
    EXPECT_EQ(root.LocalRect(), (Rect{-360, -640, 720, 1280}));
    ExpectNear(root.WorldPosition(), {360, 640});
    ExpectNear(root.LocalToWorld().Apply({-360, -640}), {0, 0});
}

TEST(RectTransform, AnchorsPivotAndSize) {
    Engine engine({720, 1280});
    Node& root = engine.GetScene().Root();
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expectedLocal;
        Vec2 expectedWorld;
    } cases[] = {
        // Centred 100 x 50 box moved right.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 0}, {100, 50}, {-50, -25, 100, 50}, {380, 640}},
        // Stretched over the whole canvas with a 10-unit margin.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-350, -630, 700, 1260}, {360, 640}},
        // Pinned to the top-left corner by its own top-left corner.
        {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {200, 100}, {0, -100, 200, 100}, {10, 1270}},
        // A bottom strip, full width, 80 high, pivot at its bottom.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {-360, 0, 720, 80}, {360, 0}},
    };
    for (const Case& c : cases) {
        Node& n = root.CreateChild("n");
        RectTransform& r = n.Rect();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.anchoredPosition;
        r.sizeDelta = c.sizeDelta;
        // Size is the parent's span between the anchors plus sizeDelta: the stretched case gives
        // 720 - 20 = 700 by 1280 - 20 = 1260. The position starts at the anchor: the top-left case
        // gives (0, 1280) + (10, -10) = (10, 1270).
        EXPECT_EQ(r.LocalRect(), c.expectedLocal);
        ExpectNear(r.WorldPosition(), c.expectedWorld);
    }
}

TEST(RectTransform, OffsetsMoveTheEdgesAgainstTheAnchors) {
    Engine engine({720, 1280});
    RectTransform& r = engine.GetScene().Root().CreateChild("n").Rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.25f, 0.75f};
    // Each setter must move its own two edges and leave the opposite ones alone. The off-centre
    // pivot matters here, because a size change is split unevenly around it and the position has
    // to make up for that.
    r.SetOffsetMin({10, 20});
    r.SetOffsetMax({-30, -40});
    ExpectNear(r.OffsetMin(), {10, 20});
    ExpectNear(r.OffsetMax(), {-30, -40});
    EXPECT_EQ(r.Size(), (Vec2{720 - 40, 1280 - 60}));
    // The rect's lower-left corner in canvas space sits at the offsets.
    ExpectNear(r.LocalToWorld().Apply(r.LocalRect().Min()), {10, 20});
    // The upper-right corner is the canvas corner plus the negative offsets: 720 - 30 = 690 and
    // 1280 - 40 = 1240.
    ExpectNear(r.LocalToWorld().Apply(r.LocalRect().Max()), {690, 1240});
}

TEST(RectTransform, RotationAndScaleTurnAroundThePivotAndRoundTrip) {
    Engine engine({720, 1280});
    Node& parent = engine.GetScene().Root().CreateChild("parent");
    parent.Rect().anchoredPosition = {100, -200};
    parent.Rect().localRotationZ = 90;
    parent.Rect().localScale = {2, 2, 1};
    Node& child = parent.CreateChild("child");
    child.Rect().anchoredPosition = {10, 0};

    // Parent pivot at (460, 440); the child's offset of 10 along x turns to +y and doubles.
    ExpectNear(child.Rect().WorldPosition(), {460, 460});
    ExpectNear(child.Rect().WorldToLocal({460, 460}), {0, 0});
    const platform::Affine2 m = child.Rect().LocalToWorld();
    for (Vec2 p : {Vec2{0, 0}, Vec2{13, -7}, Vec2{-50, 25}}) ExpectNear(m.Inverse().Apply(m.Apply(p)), p);

    // The target must be taken back through the parent's rotation and scale. It lies (-160, 60)
    // from the parent's pivot, which turned back by 90 degrees is (60, 160) and halved is (30,
    // 80).
    child.Rect().SetWorldPosition({300, 500});
    ExpectNear(child.Rect().WorldPosition(), {300, 500});
}

TEST(RectTransform, ACollapsedRectGivesFiniteLocalPoints) {
    Engine engine({720, 1280});
    Node& n = engine.GetScene().Root().CreateChild("closed");
    // A zero scale on x leaves the matrix without an inverse, so a plain division would give
    // infinity or NaN.
    n.Rect().localScale = {0, 1, 1};
    const Vec2 local = n.Rect().WorldToLocal({100, 100});
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y));
}
