/*
 * Frames the focused sticker with a ring and keeps a remove button near the ring's upper right
 * corner. Reset copies the sticker's place and scaled size, after which Update places the button
 * again as the box moves. The sticker is only pointed to, not owned, and Hide leaves that pointer
 * set.
 */
#include "collection/PhotoEditorFocus.h"

#include "collection/Stamp.h"
#include "core/ui/UIButton.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

using platform::tween::NodeTweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {

PhotoEditorFocus& PhotoEditorFocus::Create(platform::scene::Node& parent) {
    UiBuilder box = UiBuilder(parent).Child("PhotoEditorFocus");
    box.Image("Photo/FocusRing.png").NoRaycast();
    auto& focus = box.Node().AddComponent<PhotoEditorFocus>();
    // Placement moves this empty holder, while Reset scales the button inside it, so the two do
    // not disturb each other.
    UiBuilder holder = box.Child("RemoveHolder").Size(0, 0);
    focus.removeHolder_ = &holder.Node();
    UiBuilder remove = holder.Child("Remove");
    remove.Size(RemoveSize, RemoveSize).Image("Photo/Remove.png").Button();
    focus.removeButton_ = &remove.Node().AddComponent<core::UIButton>();
    return focus;
}

void PhotoEditorFocus::Init(std::function<void()> remove, KeepClear keepClear) {
    removeButton_->AddListener(std::move(remove));
    keepClear_ = std::move(keepClear);
    Hide({}, 0);
}

void PhotoEditorFocus::PlaceRemoveButton() {
    // The corner is worked out in the parent's units, as `keepClear_` expects, then made relative
    // to the box. A box of 80 by 80 at (100, 50) has its corner at (140, 90), so the holder goes
    // to (40, 40) if nothing is in the way.
    const auto& rect = GetNode().Rect();
    const platform::Vec2 corner = rect.anchoredPosition + rect.sizeDelta * 0.5f;
    const platform::Vec2 at = keepClear_ ? keepClear_(corner, RemoveSize / 2) : corner;
    removeHolder_->Rect().anchoredPosition = at - rect.anchoredPosition;
}

void PhotoEditorFocus::Reset(Stamp& stamp) {
    stamp_ = &stamp;
    // A fade still running from Hide would otherwise go on to deactivate the box under its new
    // sticker.
    platform::tween::Tweens::Kill(GetNode());
    removeButton_->GetNode().Rect().localScale = {1, 1, 1};
    removeButton_->SetInteractable(true);
    auto* image = GetComponent<platform::ui::Image>();
    image->color = platform::Color::White();
    auto& rect = GetNode().Rect();
    rect.anchoredPosition = stamp.AnchoredPosition();
    const float scale = stamp.GetNode().Rect().localScale.x;
    rect.sizeDelta = {stamp.GetSizeDelta().x * scale, stamp.GetSizeDelta().y * scale};
    PlaceRemoveButton();
}

void PhotoEditorFocus::Hide(std::function<void()> callback, float duration) {
    auto* image = GetComponent<platform::ui::Image>();
    if (duration <= 0) {
        removeButton_->Reset();
        image->color.a = 0;
        GetNode().SetActive(false);
        if (callback) callback();
        return;
    }
    // Here the callback belongs to the button's hiding, and the fade deactivates the box
    // separately, so the callback must not count on the box being inactive.
    removeButton_->Hide(std::move(callback), duration);
    NodeTweens::DOFade(GetNode(), 0, duration).OnComplete([this] { GetNode().SetActive(false); });
}

platform::Vec2 PhotoEditorFocus::AnchoredPosition() const { return GetNode().Rect().anchoredPosition; }

void PhotoEditorFocus::SetAnchoredPosition(platform::Vec2 position) { GetNode().Rect().anchoredPosition = position; }

}  // namespace collection
