#include "collection/PhotoFrame.h"

#include <gtest/gtest.h>

#include "../core/ScreenFixture.h"
#include "collection/PhotoFrameCover.h"
#include "core/ui/UtilAssets.h"
#include "platform/render/Texture.h"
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

// Below the photo's lower edge (184 art pixels above the frame's bottom) only the bottom art
// shows: every pixel there is opaque, or the editor's pale workspace shows through in a strip.
TEST_F(PhotoFrameTest, TheBottomArtCoversEverythingBelowThePhoto) {
    const int uncovered = int(PhotoFrameCover::MinBottomHeight - PhotoFrameCover::MaxBottomCoveringHeight);
    for (int id = 1; id <= 5; ++id) {
        auto sprite = Util::GetPhotoFrameBottomSprite(id);
        ASSERT_TRUE(sprite.ok()) << sprite.error();
        const auto& texture = sprite.value()->GetTexture();
        const auto area = sprite.value()->Rect();
        const int tw = texture->Width(), th = texture->Height();
        ASSERT_EQ(texture->Pixels().size(), size_t(tw) * size_t(th) * 4);
        // Texture rows run top-down; the sprite's rect is measured from the texture's bottom.
        const int top = th - int(area.y + area.height);
        int clear = 0, first = -1;
        for (int row = int(area.height) - uncovered; row < int(area.height); ++row)
            for (int col = int(area.x); col < int(area.x + area.width); ++col)
                if (texture->Pixels()[(size_t(top + row) * size_t(tw) + size_t(col)) * 4 + 3] < 255) {
                    ++clear;
                    if (first < 0) first = row;
                }
        EXPECT_EQ(clear, 0) << "Frame" << id << "Bottom: first see-through row " << first;
    }
}

// The rows of a 288 x 352 camera photo that the editor's plain frames leave uncovered reach from
// row 32 to row 322, and its columns from 29 to 259: a costume photo keeps its costume there (the
// game's costume check holds every costume to this part of the photo).
TEST_F(PhotoFrameTest, PlainFramesLeaveTheMiddleOfACameraPhotoUncovered) {
    constexpr int PhotoTop = 32, PhotoBottom = 322, PhotoLeft = 29, PhotoRight = 259;
    const float width = 618.75f, height = 1100;
    PhotoFrame& frame = Make();
    const float photoHeight = width * 352 / 288;
    // The editor hangs the photo from the workspace's top at its width, enlarged by the frame's rule.
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE("Frame" + std::to_string(id));
        frame.Reset({.id = id, .type = core::PhotoFrameData::TypeNormal, .subId = id});
        const float perPixel = width / 288 * frame.PhotoScale(photoHeight);
        // Solid art rows (alpha above a quarter) over the photo's columns PhotoLeft..PhotoRight,
        // in workspace units down from the top.
        const auto solidRows = [&](const platform::ui::Image& piece, float pieceTop) {
            const auto& sprite = piece.GetSprite();
            const auto& texture = sprite->GetTexture();
            const auto area = sprite->Rect();
            const int tw = texture->Width(), th = texture->Height();
            const int first = th - int(area.y + area.height);
            const float unit = width / area.width;
            std::vector<float> rows;
            for (int row = 0; row < int(area.height); ++row) {
                bool solid = false;
                for (int px = PhotoLeft; px <= PhotoRight && !solid; ++px) {
                    const int col = int((width * 0.5f + (float(px) - 144) * perPixel) / unit);
                    if (col < 0 || col >= int(area.width)) continue;
                    solid = texture->Pixels()[(size_t(first + row) * size_t(tw) + size_t(int(area.x) + col)) * 4 + 3] >
                            64;
                }
                if (solid) rows.push_back(pieceTop + float(row) * unit);
            }
            return rows;
        };
        const float bottomTop = height - frame.Bottom().GetNode().Rect().sizeDelta.y;
        for (float y : solidRows(frame.Top(), 0)) EXPECT_LE(y / perPixel, PhotoTop);
        for (float y : solidRows(frame.Bottom(), bottomTop)) EXPECT_GE(y / perPixel, PhotoBottom);
        // The workspace shows the photo's middle columns.
        EXPECT_LE((144 - PhotoLeft) * perPixel, width * 0.5f);
        EXPECT_LE((PhotoRight - 144) * perPixel, width * 0.5f);
    }
}

}  // namespace
}  // namespace collection
