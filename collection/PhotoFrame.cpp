/*
 * Lays a top and a bottom piece of art over a frame area and tells how much a photo must grow to
 * fill the space behind them. Reset turns a row into two sprites and hands their pixel sizes to
 * PhotoFrameCover, which returns a height and a position for each piece. The area's size lives in
 * the node's rect, so Init has to run before Reset: the pieces are placed there, and a later Init
 * alone does not move them.
 */
#include "collection/PhotoFrame.h"

#include "core/ui/UtilAssets.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

// A failed load becomes a logged warning and a null sprite, which Reset shows as a hidden piece,
// so one missing picture does not keep the other from appearing.
platform::render::SpriteRef Loaded(Util::SpriteResult loaded) {
    if (!loaded) {
        platform::Log::Warning("photo frame art: " + loaded.error());
        return nullptr;
    }
    return std::move(loaded).value();
}

}  // namespace

PhotoFrame& PhotoFrame::Create(platform::scene::Node& parent, std::string name) {
    UiBuilder root = UiBuilder(parent).Child(std::move(name));
    PhotoFrame& frame = root.Node().AddComponent<PhotoFrame>();
    // The top piece's lower edge and the bottom piece's upper edge are placed from the frame's
    // top edge; the art draws nothing that takes a touch.
    frame.top_ = &root.Child("Top")
                      .Anchor(Anchor::StretchTop)
                      .Pivot(0.5f, 0.0f)
                      .Size(0, 0)
                      .Image(platform::Color::White())
                      .NoRaycast()
                      .Active(false)
                      .Made<platform::ui::Image>();
    frame.bottom_ = &root.Child("Bottom")
                         .Anchor(Anchor::StretchTop)
                         .Pivot(0.5f, 1.0f)
                         .Size(0, 0)
                         .Image(platform::Color::White())
                         .NoRaycast()
                         .Active(false)
                         .Made<platform::ui::Image>();
    return frame;
}

void PhotoFrame::Init(float width, float height) { GetNode().Rect().sizeDelta = {width, height}; }

// Built afresh from the node's rect on each call, so the scale queries follow the size set by Init
// without a second copy to keep in step.
PhotoFrameCover PhotoFrame::Cover() const {
    const auto size = GetNode().Rect().sizeDelta;
    return {size.x, size.y};
}

// Gives 0 without bottom art. The scale is then 0 as well, and PhotoScale asks the photo to cover
// the full frame height.
float PhotoFrame::BottomPixelWidth() const { return bottomSprite_ ? bottomSprite_->Rect().width : 0; }

float PhotoFrame::GetScale() const { return Cover().Scale(BottomPixelWidth()); }

float PhotoFrame::PhotoScale(float photoHeight) const { return Cover().PhotoScale(BottomPixelWidth(), photoHeight); }

void PhotoFrame::Reset(const core::PhotoFrameData& frame) {
    if (frame_ && frame_->id == frame.id) return;
    // The kind of art is settled before a member changes, so a refused row leaves frame_ and both
    // sprites as they were.
    const auto art = PhotoFrameCover::ArtFor(frame);
    if (!art) {
        platform::Log::Warning(art.error());
        return;
    }
    frame_ = frame;
    topSprite_.reset();
    bottomSprite_.reset();
    if (*art == FrameArt::FRAME) {
        topSprite_ = Loaded(Util::GetPhotoFrameTopSprite(frame.subId));
        bottomSprite_ = Loaded(Util::GetPhotoFrameBottomSprite(frame.subId));
    } else {
        topSprite_ = Loaded(Util::GetLandTopSprite(frame.subId));
        bottomSprite_ = Loaded(Util::GetLandBottomSprite(frame.subId));
    }
    ++loads_;
    const PhotoFrameCover cover = Cover();
    // Only height and y are set, as the width stays stretched to the area. A null sprite hides the
    // piece and leaves its rect alone.
    const auto place = [](platform::ui::Image& image, const platform::render::SpriteRef& sprite, FramePiece piece) {
        image.SetSprite(sprite);
        image.GetNode().SetActive(sprite != nullptr);
        if (!sprite) return;
        image.GetNode().Rect().sizeDelta.y = piece.height;
        image.GetNode().Rect().anchoredPosition = {0, piece.y};
    };
    place(*bottom_, bottomSprite_,
          bottomSprite_ ? cover.Bottom(frame, bottomSprite_->Rect().width, bottomSprite_->Rect().height)
                        : FramePiece{});
    place(*top_, topSprite_,
          topSprite_ ? cover.Top(frame, topSprite_->Rect().width, topSprite_->Rect().height) : FramePiece{});
}

}  // namespace collection
