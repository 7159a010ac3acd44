/*
 * Checks 2D transforms, rectangles and colours on values small enough to work out by hand. Rotated
 * results are compared with a tolerance, since sine and cosine of 90 degrees are not exact in
 * floats.
 */
#include "platform/base/Math.h"

#include <gtest/gtest.h>

using platform::Affine2;
using platform::Color;
using platform::Rect;
using platform::Vec2;

TEST(Math, AffineComposeApplyAndInvert) {
    const Affine2 m = Affine2::TRS({10, 20}, 90, {2, 3});
    const Vec2 p = m.Apply({1, 1});
    // Scaled to (2, 3), turned a quarter counter-clockwise to (-3, 2), moved.
    EXPECT_NEAR(p.x, 7, 1e-5);
    EXPECT_NEAR(p.y, 22, 1e-5);
    const Vec2 back = m.Inverse().Apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);

    // The right-hand factor applies first: (0, 0) moves to (1, 0) and then scales to (2, 0). The
    // other order would give (1, 0).
    const Affine2 moveThenScale = Affine2::Scaling({2, 2}) * Affine2::Translation({1, 0});
    EXPECT_EQ(moveThenScale.Apply({0, 0}), (Vec2{2, 0}));
    // A zero scale cannot be undone; the inverse sends this point to the origin instead of
    // dividing by zero.
    EXPECT_EQ(Affine2::Scaling({0, 1}).Inverse().Apply({5, 5}), (Vec2{0, 0}));
}

TEST(Math, RectAndColourHelpers) {
    const Rect r{-10, -5, 20, 10};
    EXPECT_EQ(r.Center(), (Vec2{0, 0}));
    // The far corner, -10 + 20 and -5 + 10, counts as inside.
    EXPECT_TRUE(r.Contains({10, 5}));
    EXPECT_FALSE(r.Contains({10.1f, 0}));
    EXPECT_EQ(Rect::FromMinMax({1, 2}, {4, 6}), (Rect{1, 2, 3, 4}));
    const Color caution = Color::FromRgba255(250, 60, 60);
    EXPECT_EQ(Color::To255(caution.r), 250);
    EXPECT_EQ(Color::To255(caution.g), 60);
    EXPECT_EQ(Color::To255(2.0f), 255);
    EXPECT_FLOAT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f).g, 0.5f);
}
