/*
 * Shows one creature's sticker with a tap area and a badge, and scales the whole node to bring it
 * in or out. Reset decides whether the item is used at all by switching its node, while Show and
 * Hide only change the scale, the stamp and the button. An item hidden by Hide therefore still
 * counts as shown for IsShown and can be grown again. Every animation first stops the one before
 * it, so a single tween at a time drives the scale.
 */
#include "collection/CollectionCritterPageItem.h"

#include "collection/AlbumPage.h"
#include "collection/Stamp.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiBuilder.h"

using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {

CollectionCritterPageItem& CollectionCritterPageItem::Create(platform::scene::Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("PageItem");
    root.Size(0, 0);
    auto& item = root.Node().AddComponent<CollectionCritterPageItem>();
    item.stamp_ = &Stamp::Create(root.Node());
    item.stamp_->SetEventTriggerEnabled(false);
    // The picture is fully transparent: it only gives the button an area to be tapped, which
    // ResetPosition fits to the sticker.
    root.Child("Button").Image(platform::Color{1, 1, 1, 0}).Button().Keep(item.button_);
    root.Child("New").Size(56, 56).Image("Home/New.png").NoRaycast().Active(false).Keep(item.newIcon_);
    return item;
}

void CollectionCritterPageItem::Init(ClickCallback callback) {
    GetNode().SetActive(false);
    button_->onClick.AddListener([this, callback = std::move(callback)] {
        if (callback) callback(*this);
    });
    // Leaves the item at scale 0 and deaf to taps until a Show.
    Hide(0);
}

void CollectionCritterPageItem::Reset(const core::CritterData* critterData, int32_t snagNum, bool isShow) {
    // A copy, so the item doesn't depend on the caller's list, which may be a temporary one.
    critterData_ = critterData ? std::optional<core::CritterData>(*critterData) : std::nullopt;
    snagNum_ = snagNum;
    if (critterData == nullptr || !AlbumPage::HasSticker(snagNum)) {
        // A tween left running would go on scaling an item that no longer has a creature.
        StopAnimations();
        stamp_->ReleaseAssets();
        GetNode().SetActive(false);
        return;
    }
    // The new sheet loads before the old one goes, so a creature shown before comes from memory.
    stamp_->Reset(*critterData);
    if (!critterData->pageDirection) stamp_->Reflect({}, 0);
    stamp_->SetSilhouette(AlbumPage::IsSilhouette(snagNum));
    stamp_->GetNode().SetActive(true);
    // The base size handed to the stamp is 60 * 2 = 120; the size it returns sets the tap area and
    // the badge.
    const platform::Vec2 size = stamp_->UpdateSize(StampBaseSize * LayoutScale);
    // The authored shift is halved and then doubled by the layout scale, so an adjustX of 10 moves
    // the sticker by 10.
    ResetPosition(size.x, size.y, static_cast<float>(critterData->adjustX) * 0.5f * LayoutScale);
    const platform::Vec2 canvas = Util::canvasSizeDelta;
    const Point2 at = AlbumPage::StickerPosition(critterData->pageX, critterData->pageY, canvas.x, canvas.y);
    GetNode().Rect().anchoredPosition = {at.x, at.y};
    GetNode().SetActive(true);
    // Measured from the feet: on a sticker 100 wide and 200 high the badge stands at (35, 170).
    newIcon_->Rect().anchoredPosition = {0.35f * size.x, 0.85f * size.y};
    if (isShow) Show(0);
}

void CollectionCritterPageItem::ResetPosition(float width, float height, float adjustX) {
    // Raised by half its height so that its lower edge meets the node's origin, the feet. The tap
    // area gets the same centre.
    stamp_->SetAnchoredPosition({adjustX, height * 0.5f});
    auto& tap = button_->GetNode().Rect();
    tap.anchoredPosition = {adjustX, height * 0.5f};
    tap.sizeDelta = {width, height};
}

void CollectionCritterPageItem::StopAnimations() {
    scale_.Kill();
    Tweens::Kill(GetNode());
}

void CollectionCritterPageItem::Show(float duration) {
    // An item without a creature stays hidden; for this reason Reset activates the node before it
    // calls Show.
    if (!GetNode().ActiveSelf()) return;
    StopAnimations();
    stamp_->GetNode().SetActive(true);
    if (duration <= 0) {
        GetNode().Rect().localScale = {1, 1, 1};
        button_->SetInteractable(true);
        return;
    }
    // Taps are accepted only once the sticker has fully grown.
    scale_ = NodeTweens::DOScale(GetNode(), 1.0f, duration).SetEase(Ease::OutBack).OnComplete([this] {
        button_->SetInteractable(true);
    });
}

void CollectionCritterPageItem::Hide(float duration) {
    // Off at once, not at the end, so a shrinking sticker can't be tapped.
    button_->SetInteractable(false);
    StopAnimations();
    if (duration <= 0) {
        GetNode().Rect().localScale = {0, 0, 0};
        stamp_->GetNode().SetActive(false);
        return;
    }
    scale_ = NodeTweens::DOScale(GetNode(), 0.0f, duration).SetEase(Ease::InBack).OnComplete([this] {
        stamp_->GetNode().SetActive(false);
    });
}

void CollectionCritterPageItem::FocusAndHide(float duration) {
    StopAnimations();
    button_->SetInteractable(false);
    if (duration <= 0) {
        GetNode().Rect().localScale = {0, 0, 0};
        stamp_->GetNode().SetActive(false);
        return;
    }
    auto sequence = Tweens::CreateSequence();
    // The first 30% of the time grows the sticker to 1.5, the rest shrinks it to nothing: with 0.6
    // s that is 0.18 s and 0.42 s.
    sequence.Append(NodeTweens::DOScale(GetNode(), 1.5f, 0.3f * duration).SetEase(Ease::OutExpo))
        .Append(NodeTweens::DOScale(GetNode(), 0.0f, 0.7f * duration).SetEase(Ease::InExpo))
        .AppendCallback([this] { stamp_->GetNode().SetActive(false); });
    // Ties the sequence to the node, as StopAnimations also kills by node.
    sequence.SetTarget(GetNode());
    scale_ = sequence;
}

bool CollectionCritterPageItem::IsNew() const { return newIcon_->ActiveSelf(); }
void CollectionCritterPageItem::SetNew(bool on) { newIcon_->SetActive(on); }
bool CollectionCritterPageItem::IsShown() const { return GetNode().ActiveSelf(); }
bool CollectionCritterPageItem::IsTappable() const { return button_->Interactable(); }

}  // namespace collection
