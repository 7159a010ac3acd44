/*
 * Checks the frame-fitting arithmetic on plain numbers, with no scene or textures: which art a
 * frame row selects, which row serves a land, and how art and photo scale to the frame's size.
 */
#include "collection/PhotoFrameCover.h"

#include <gtest/gtest.h>

namespace collection {
namespace {

TEST(PhotoFrameCoverTest, ArtByTypeAndUnknownTypesRefused) {
    core::PhotoFrameData frame;
    EXPECT_EQ(PhotoFrameCover::ArtFor(frame).value(), FrameArt::FRAME);
    frame.type = core::PhotoFrameData::TypeLand;
    frame.subId = 3;
    EXPECT_EQ(PhotoFrameCover::ArtFor(frame).value(), FrameArt::LAND);
    frame.type = 7;
    EXPECT_FALSE(PhotoFrameCover::ArtFor(frame).ok());

    // Rows are id, type, subId. Land 3 sits at indexes 2 and 3, and the earlier index is expected,
    // not the row's id.
    const std::vector<core::PhotoFrameData> frames{{1, 0, 1}, {2, 1, 4}, {3, 1, 3}, {4, 1, 3}};
    EXPECT_EQ(PhotoFrameCover::FrameIndexForLand(frames, 3), 2);
    EXPECT_EQ(PhotoFrameCover::FrameIndexForLand(frames, 1), 0);
}

TEST(PhotoFrameCoverTest, PhotoGrowsOnlyWhenItWouldLeaveAGap) {
    // Art 640 px wide on a 320-unit frame: scale 0.5, bottom 224, covering 132.
    const PhotoFrameCover cover(320, 600);
    EXPECT_FLOAT_EQ(cover.Scale(640), 0.5f);
    // 132 + 600 - 224 = 508 units. A taller photo stays at scale 1, while one of 254 must double
    // to reach.
    const float needed = 132 + 600 - 224;
    EXPECT_FLOAT_EQ(cover.PhotoScale(640, needed), 1);
    EXPECT_FLOAT_EQ(cover.PhotoScale(640, needed + 10), 1);
    EXPECT_FLOAT_EQ(cover.PhotoScale(640, needed / 2), 2);
    EXPECT_FLOAT_EQ(cover.Scale(0), 0);

    core::PhotoFrameData frame;
    // Scale 0.5 turns the 800 px height into 400.
    const FramePiece bottom = cover.Bottom(frame, 640, 800);
    EXPECT_FLOAT_EQ(bottom.height, 400);
    EXPECT_FLOAT_EQ(bottom.y, 280 - 600);
    const FramePiece top = cover.Top(frame, 320, 300);
    EXPECT_FLOAT_EQ(top.height, 300);
    EXPECT_FLOAT_EQ(top.y, -260);
}

}  // namespace
}  // namespace collection
