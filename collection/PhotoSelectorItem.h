#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/data/PhotoFrameData.h"
#include "platform/base/Math.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class Image;
}
namespace core {
class UIButton;
}

namespace collection {

class PhotoFrame;

// One tile of the photo choice: a candidate photo under the frame of the session's land,
// clipped by a mask, with the selection highlight behind it. A tile without a photo (none was
// taken there) shows an empty card and cannot be tapped.
class PhotoSelectorItem : public platform::scene::Component {
public:
    using Photo = std::shared_ptr<platform::render::Texture>;
    using ClickCallback = std::function<void(PhotoSelectorItem&)>;
    // Space between the tile's edge and its photo: the highlight shows there.
    static constexpr float MaskInset = 8;

    static PhotoSelectorItem& Create(platform::scene::Node& parent, std::string name);

    // Takes the cell's size; a tap calls `callback` with the tile when one is given.
    void Init(float cellWidth, float cellHeight, ClickCallback callback);
    // Shows the photo (none: the empty card) under the frame row.
    void ResetPhoto(const core::PhotoFrameData& frame, Photo photo);
    // Grows into view; tappable afterwards when it has a photo and is not selected.
    void Show(float duration);
    // Hidden at scale 0, not selected.
    void Reset();
    void Select(bool selected);
    bool IsSelected() const { return selected_; }
    // Drops the photo (its owner destroyed it).
    void ReleasePhoto();

    const Photo& GetTexture() const { return photo_; }
    const core::PhotoFrameData& GetPhotoFrameData() const { return frameData_; }
    core::UIButton& Button() const { return *button_; }
    PhotoFrame& Frame() const { return *frame_; }
    platform::ui::Image& PhotoImage() const { return *photoImage_; }
    // The tile as the confirm box's preview: no tap, never selected.
    void SetTappable(bool tappable) { tappable_ = tappable; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    void UpdateInteractable();

    core::UIButton* button_ = nullptr;
    platform::ui::Image* highlight_ = nullptr;
    platform::scene::Node* mask_ = nullptr;
    platform::ui::Image* photoImage_ = nullptr;
    platform::scene::Node* empty_ = nullptr;
    PhotoFrame* frame_ = nullptr;
    platform::Vec2 photoFrameSize_{};
    core::PhotoFrameData frameData_;
    Photo photo_;
    bool selected_ = false;
    bool tappable_ = true;
};

}  // namespace collection
