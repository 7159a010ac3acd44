#include "collection/PhotoFrame.h"

#include <gtest/gtest.h>

#include "../core/ScreenFixture.h"
#include "core/UtilAssets.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"

namespace collection {
namespace {

class PhotoFrameTest : public ScreenFixture {
protected:
    PhotoFrame& Make() {
        PhotoFrame& frame = PhotoFrame::Create(engine.GetScene().Root());
        frame.Init(618.75f, 1100);
        return frame;
    }
};

TEST_F(PhotoFrameTest, ALandRowShowsTheLandArtAndTheSameRowLoadsNothingTwice) {
    PhotoFrame& frame = Make();
    const core::PhotoFrameData land{.id = 9, .type = core::PhotoFrameData::TypeLand, .subId = 3};
    frame.Reset(land);
    ASSERT_NE(frame.Bottom().GetSprite(), nullptr);
    EXPECT_EQ(frame.Bottom().GetSprite()->GetTexture(), Util::GetLandBottomSprite(3).value()->GetTexture());
    EXPECT_EQ(frame.Top().GetSprite()->GetTexture(), Util::GetLandTopSprite(3).value()->GetTexture());
    frame.Reset(land);
    EXPECT_EQ(frame.LoadCount(), 1);
    // The bottom art spans the frame's width and ends on its bottom edge.
    const float s = frame.GetScale();
    EXPECT_FLOAT_EQ(s, 618.75f / frame.Bottom().GetSprite()->Rect().width);
    EXPECT_FLOAT_EQ(frame.Bottom().GetNode().Rect().anchoredPosition.y, s * 560 - 1100);
    EXPECT_FLOAT_EQ(frame.GetBottomHeight(), s * 448);
}

TEST_F(PhotoFrameTest, AnUnknownTypeIsRefusedAndTheFrameKeepsItsArt) {
    PhotoFrame& frame = Make();
    frame.Reset({.id = 1, .type = core::PhotoFrameData::TypeNormal, .subId = 1});
    const auto shown = frame.Top().GetSprite();
    frame.Reset({.id = 2, .type = 7, .subId = 1});
    EXPECT_EQ(frame.GetPhotoFrameData()->id, 1);
    EXPECT_EQ(frame.Top().GetSprite(), shown);
}

TEST_F(PhotoFrameTest, APhotoJustTallEnoughKeepsItsScale) {
    PhotoFrame& frame = Make();
    frame.Reset({.id = 1, .type = core::PhotoFrameData::TypeNormal, .subId = 1});
    const float needed = frame.GetBottomCoveringHeight() + 1100 - frame.GetBottomHeight();
    EXPECT_FLOAT_EQ(frame.PhotoScale(needed), 1);
    EXPECT_FLOAT_EQ(frame.PhotoScale(needed / 2), 2);
}

}  // namespace
}  // namespace collection
