/*
 * Covers a sticker's state with no scene around it: mirroring, turning, size and dragging. Reset
 * takes the number of sprites, which decides whether Reflect swaps to a second sprite or flips the
 * scale.
 */
#include "collection/StampState.h"

#include <gtest/gtest.h>

namespace collection {
namespace {

TEST(StampStateTest, MirroringUsesTheSecondSpriteOrANegativeScale) {
    StampState one;
    one.Reset(1);
    one.Reflect();
    EXPECT_EQ(one.ShownSprite(), 0);
    EXPECT_EQ(one.MirrorScale(), -1);
    one.Reflect();
    EXPECT_EQ(one.ShownSprite(), 0);
    EXPECT_EQ(one.MirrorScale(), 1);

    StampState two;
    two.Reset(2);
    two.Reflect();
    EXPECT_EQ(two.ShownSprite(), 1);
    EXPECT_EQ(two.MirrorScale(), 1);
    two.Reset(2);
    EXPECT_TRUE(two.left());
    EXPECT_EQ(two.ShownSprite(), 0);
}

TEST(StampStateTest, TurnsStayWithinAFullCircle) {
    StampState stamp;
    stamp.Reset(1);
    // Eight turns reach -360, which is kept; the ninth starts over from 0 and gives -45.
    for (int i = 0; i < 8; ++i) stamp.Rotate(-45);
    EXPECT_EQ(stamp.rotationZ(), -360);
    stamp.Rotate(-45);
    EXPECT_EQ(stamp.rotationZ(), -45);
    stamp.Reset(1);
    EXPECT_EQ(stamp.rotationZ(), 0);
    for (int i = 0; i < 100; ++i) {
        const int tilt = StampState::RemoveTilt();
        EXPECT_GE(tilt, -30);
        EXPECT_LT(tilt, 30);
    }
    // Size scales with the sprite's width against 320: 44 * 160 / 320 = 22.
    EXPECT_FLOAT_EQ(StampState::SizeFor(60, 320), 60);
    EXPECT_FLOAT_EQ(StampState::SizeFor(44, 160), 22);
}

TEST(StampStateTest, DragKeepsThePointerOffsetAndTheEditorsClamp) {
    StampState loose;
    // Without a clamp the drag is refused and no offset is kept.
    loose.BeginDrag({10, 10}, {0, 0});
    EXPECT_FALSE(loose.Drag({5, 5}));
    EXPECT_EQ(loose.dragDiff(), (Point2{0, 0}));

    StampState placed;
    placed.SetDragClamp([](Point2 p) { return Point2{std::min(p.x, 100.0f), p.y}; });
    // The offset is (10, 20) - (4, 4) = (6, 16), so (50, 50) gives (56, 66); an x of 206 is
    // clamped to 100.
    placed.BeginDrag({10, 20}, {4, 4});
    EXPECT_EQ(placed.Drag({50, 50}), (Point2{56, 66}));
    EXPECT_EQ(placed.Drag({200, 0}), (Point2{100, 16}));
    placed.EndDrag();
    EXPECT_EQ(placed.dragDiff(), (Point2{0, 0}));
}

}  // namespace
}  // namespace collection
