/*
 * Builds one selectable photo tile and keeps its picture, frame, highlight and button in step.
 * Create only assembles the nodes; Init has to run before ResetPhoto, because the photo is sized
 * from the inner width stored there. Changes of selection or photo end in UpdateInteractable,
 * which combines them with the tappable flag to decide whether the button reacts.
 */
#include "collection/PhotoSelectorItem.h"

#include "collection/PhotoFrame.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

using platform::Color;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {

PhotoSelectorItem& PhotoSelectorItem::Create(platform::scene::Node& parent, std::string name) {
    UiBuilder tile = UiBuilder(parent).Child(std::move(name));
    // The tile's picture is its highlight: the sub colour round the photo, shown while selected.
    tile.Image(core::UIStyle::PanelSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub)).Button();
    auto& item = tile.Node().AddComponent<PhotoSelectorItem>();
    item.button_ = &tile.Node().AddComponent<core::UIButton>();
    item.highlight_ = tile.Get<platform::ui::Image>();
    // An untappable tile keeps its look: the empty card says it all.
    auto& button = tile.Made<platform::ui::Button>();
    button.pressedTint = button.disabledTint = Color::White();
    UiBuilder mask = tile.Child("Mask");
    // On a stretched node the negative size is a margin: 2 * 8 = 16 less than the tile in each
    // direction, so 8 of the highlight stays visible on every side.
    mask.Anchor(Anchor::Stretch).Size(-2 * MaskInset, -2 * MaskInset).Image(Color::FromRgba255(225, 232, 240)).Mask();
    item.mask_ = &mask.Node();
    item.empty_ = &mask.Child("Empty")
                       .Size(90, 90)
                       .Image(core::UIStyle::CircleSprite, Color::FromRgba255(200, 210, 222))
                       .NoRaycast()
                       .Node();
    // Anchor and pivot both sit at the middle of the top edge, so that point stays put when
    // ResetPhoto scales the picture.
    item.photoImage_ = &mask.Child("Photo")
                            .Anchor(Anchor::Top)
                            .Pivot(0.5f, 1.0f)
                            .Image(Color::White())
                            .NoRaycast()
                            .Made<platform::ui::Image>();
    item.frame_ = &PhotoFrame::Create(mask.Node(), "PhotoFrame");
    return item;
}

void PhotoSelectorItem::Init(float cellWidth, float cellHeight, ClickCallback callback) {
    GetNode().Rect().sizeDelta = {cellWidth, cellHeight};
    // Must match the mask's inset in Create: a cell 300 wide leaves 284 for photo and frame.
    photoFrameSize_ = {cellWidth - 2 * MaskInset, cellHeight - 2 * MaskInset};
    frame_->Init(photoFrameSize_.x, photoFrameSize_.y);
    // Read before the callback is moved into the listener below. Without a callback the tile stays
    // untappable, whatever photo it gets.
    tappable_ = callback != nullptr;
    if (callback) {
        button_->clickAnimation = false;
        button_->AddListener([this, callback = std::move(callback)] { callback(*this); });
    }
}

void PhotoSelectorItem::ResetPhoto(const core::PhotoFrameData& frame, Photo photo) {
    frameData_ = frame;
    photo_ = std::move(photo);
    auto& rect = photoImage_->GetNode().Rect();
    rect.sizeDelta.x = photoFrameSize_.x;
    photoImage_->GetNode().SetActive(photo_ != nullptr);
    empty_->SetActive(photo_ == nullptr);
    // The width check also guards the division. Height follows the photo's own proportions: 1080 x
    // 1920 at an inner width of 284 becomes about 505 high.
    if (photo_ && photo_->Width() > 0) {
        rect.sizeDelta.y =
            photoFrameSize_.x * static_cast<float>(photo_->Height()) / static_cast<float>(photo_->Width());
        photoImage_->SetSprite(platform::render::Sprite::FromTexture(photo_));
    } else {
        photoImage_->SetSprite(nullptr);
    }
    frame_->Reset(frame);
    // Needs both the new frame row and the final photo height, so it comes after those steps. One
    // factor for both axes keeps the proportions.
    const float scale = frame_->PhotoScale(rect.sizeDelta.y);
    rect.localScale = {scale, scale, 1};
    UpdateInteractable();
}

void PhotoSelectorItem::ReleasePhoto() {
    photo_.reset();
    // The sprite was made from the texture, so it is cleared along with the tile's own reference.
    // Frame row and selection stay as they were.
    photoImage_->SetSprite(nullptr);
    photoImage_->GetNode().SetActive(false);
    empty_->SetActive(true);
    UpdateInteractable();
}

void PhotoSelectorItem::Show(float duration) {
    // The button state is worked out when the callback runs, so it reflects the photo and
    // selection of that moment, not those at the call.
    button_->Show([this] { UpdateInteractable(); }, duration);
}

void PhotoSelectorItem::Reset() {
    button_->Reset();
    Select(false);
}

void PhotoSelectorItem::Select(bool selected) {
    selected_ = selected;
    // Only the alpha changes, which keeps the colour set in Create. Other tiles are not touched:
    // unselecting the previous one is up to the caller.
    highlight_->color.a = selected ? 1.0f : 0.0f;
    UpdateInteractable();
}

void PhotoSelectorItem::UpdateInteractable() {
    // A selected tile is not tapped again; an empty one never.
    if (auto* button = button_->GetButton()) button->SetInteractable(tappable_ && !selected_ && photo_ != nullptr);
}

}  // namespace collection
