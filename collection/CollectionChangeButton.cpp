/*
 * Builds and drives the album's collection switch: an icon button with a "new" badge and a row of
 * dots marking the shown collection. Create builds the nodes, and Init then attaches the press
 * callback and marks the first dot. A press only runs that callback; the dots move when
 * CollectionChange is called with the new collection.
 */
#include "collection/CollectionChangeButton.h"

#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {
namespace {

constexpr float DotSmall = 16;
constexpr float DotLarge = 24;

}  // namespace

CollectionChangeButton& CollectionChangeButton::Create(platform::scene::Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("CollectionChange");
    root.Size(120, 150);
    auto& change = root.Node().AddComponent<CollectionChangeButton>();
    change.button_ = &core::UIButton::CreateIcon(root.Node(), "Button", "Album/Switch.png", {110, 110});
    change.button_->GetNode().Rect().anchoredPosition = {0, 18};
    UiBuilder(change.button_->GetNode())
        .Child("New")
        .Anchor(Anchor::TopRight)
        .Pos(-2, -2)
        .Size(44, 44)
        .Image("Home/New.png")
        .NoRaycast()
        .Active(false)
        .Keep(change.newBadge_);
    // Steps of 30 shifted by half a step put dots 0 and 1 at -15 and 15, on either side of the
    // centre.
    for (int i = 0; i < DotCount; ++i) {
        UiBuilder dot = root.Child("Dot" + std::to_string(i))
                            .Anchor(Anchor::Bottom)
                            .Pos((static_cast<float>(i) - 0.5f) * 30.0f, 12)
                            .Size(DotSmall, DotSmall)
                            .Image(core::UIStyle::CircleSprite)
                            .NoRaycast();
        change.dotList_.push_back(&dot.Node());
    }
    return change;
}

void CollectionChangeButton::Init(std::function<void()> callback) {
    button_->AddListener(std::move(callback));
    for (auto* dot : dotList_) dot->SetActive(true);
    // Set at once, so that the first dot does not visibly grow when the switch is set up.
    SetPage(0, true);
}

void CollectionChangeButton::SetPage(int page, bool soon) {
    activeDot_ = page;
    for (int i = 0; i < static_cast<int>(dotList_.size()); ++i) {
        platform::scene::Node& dot = *dotList_[static_cast<size_t>(i)];
        const bool active = i == page;
        dot.GetComponent<platform::ui::Image>()->SetColor(active ? ActiveDotColor : platform::Color::White());
        const float side = active ? DotLarge : DotSmall;
        // A resize still running from an earlier change has to end first, or it would go on
        // writing the old target size over the new one.
        Tweens::Kill(dot);
        if (soon) dot.Rect().sizeDelta = {side, side};
        else NodeTweens::DOSizeDelta(dot, {side, side}, 0.2f);
    }
}

void CollectionChangeButton::CollectionChange(int32_t collectionIndex) {
    collectionIndex_ = collectionIndex;
    // Collection ids start at 1 and dots at 0, so collection 2 marks dot 1. An id beyond the last
    // dot marks dot 0.
    const int dot = collectionIndex - 1;
    SetPage(dot < static_cast<int>(dotList_.size()) ? dot : 0, false);
}

void CollectionChangeButton::Reset() { button_->Reset(); }

void CollectionChangeButton::Show(bool isChangeButtonActive, bool isNewBadge, std::function<void()> action,
                                  float duration) {
    // Turns the whole switch on or off, dots included; the button's own Show runs in either case
    // and receives the action.
    GetNode().SetActive(isChangeButtonActive);
    newBadge_->SetActive(isNewBadge);
    button_->Show(std::move(action), duration);
}

// Only the button is hidden here: the root node and the badge keep their active state until the
// next Show.
void CollectionChangeButton::Hide(std::function<void()> action, float duration) {
    button_->Hide(std::move(action), duration);
}

bool CollectionChangeButton::HasNewBadge() const { return newBadge_->ActiveSelf(); }

}  // namespace collection
