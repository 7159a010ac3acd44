#pragma once

#include <optional>

#include "collection/PhotoFrameCover.h"
#include "core/data/PhotoFrameData.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
}

namespace collection {

// The decorative frame over a photo: a top and a bottom piece of art, chosen by a photo-frame
// row and scaled to the frame area's width. The pieces are "Top" (hanging from the top edge)
// and "Bottom" (reaching up from the bottom edge).
class PhotoFrame : public platform::scene::Component {
public:
    static PhotoFrame& Create(platform::scene::Node& parent, std::string name = "PhotoFrame");

    // The frame area's size.
    void Init(float width, float height);
    // Shows the row's art; nothing for the row already shown. A row of an unknown type is
    // refused and logged: the frame keeps what it shows.
    void Reset(const core::PhotoFrameData& frame);

    const core::PhotoFrameData* GetPhotoFrameData() const { return frame_ ? &*frame_ : nullptr; }
    float GetScale() const;
    float GetBottomHeight() const { return GetScale() * PhotoFrameCover::MinBottomHeight; }
    float GetBottomCoveringHeight() const { return GetScale() * PhotoFrameCover::MaxBottomCoveringHeight; }
    // The covering rule: the uniform scale of a photo `photoHeight` tall hanging from the top.
    float PhotoScale(float photoHeight) const;
    // How many times art was loaded (the same row twice loads nothing).
    int LoadCount() const { return loads_; }
    platform::ui::Image& Top() const { return *top_; }
    platform::ui::Image& Bottom() const { return *bottom_; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    PhotoFrameCover Cover() const;
    float BottomPixelWidth() const;

    platform::ui::Image* top_ = nullptr;
    platform::ui::Image* bottom_ = nullptr;
    std::optional<core::PhotoFrameData> frame_;
    platform::render::SpriteRef topSprite_;
    platform::render::SpriteRef bottomSprite_;
    int loads_ = 0;
};

}  // namespace collection
