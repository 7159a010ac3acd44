/*
 * Builds the costume cell as a detached template and fills its copies with one costume at a time.
 * A copy first gets its references and listener state put right, then SetData sets the owned or
 * locked look, and Select must come after it because it reads that look. Cells are reused for
 * other costumes, so each of these calls has to undo what the previous costume left behind.
 */
#include "collection/CollectionCostumeItem.h"

#include "core/ui/UIStyle.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

using platform::Color;
using platform::tween::NodeTweens;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace collection {

// The caller owns the returned node. With a width of 210 the body is 194 square, the icon 170 and
// the lock 94.5.
std::unique_ptr<platform::scene::Node> CollectionCostumeItem::CreateTemplate(float width) {
    auto node = std::make_unique<platform::scene::Node>("CostumeItem");
    UiBuilder root(*node);
    root.Anchor(Anchor::StretchLeft).Width(width);
    auto& item = node->AddComponent<CollectionCostumeItem>();
    UiBuilder body = root.Child("Body").Size(width - 16, width - 16);
    // Added before the button so that it stands behind it; being 16 larger than the body, it shows
    // as a rim 8 units wide.
    item.selected_ = &body.Child("Selected")
                          .Anchor(Anchor::Stretch)
                          .Size(16, 16)
                          .Image(core::UIStyle::PanelSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub))
                          .NoRaycast()
                          .Node();
    UiBuilder button =
        body.Child("Button").Anchor(Anchor::Stretch).Size(0, 0).Image(core::UIStyle::PanelSprite).Button();
    item.button_ = button.Get<platform::ui::Button>();
    platform::ui::Image* icon = nullptr;
    button.Child("Icon")
        .Anchor(Anchor::Stretch)
        .Size(-24, -24)
        .Image(Color::White())
        .PreserveAspect()
        .NoRaycast()
        .Keep(icon);
    item.icon_ = icon;
    UiBuilder locked = button.Child("Deactive")
                           .Anchor(Anchor::Stretch)
                           .Size(0, 0)
                           .Image(core::UIStyle::PanelSprite, Color::FromRgba255(214, 219, 226))
                           .NoRaycast();
    locked.Child("Lock").Size(width * 0.45f, width * 0.45f).Image("Costume/Lock.png").PreserveAspect().NoRaycast();
    item.deactive_ = &locked.Node();
    item.newIcon_ = &body.Child("New")
                         .Anchor(Anchor::TopRight)
                         .Pos(6, 6)
                         .Size(52, 52)
                         .Image("Home/New.png")
                         .NoRaycast()
                         .Active(false)
                         .Node();
    return node;
}

// Points a copy's references at its own nodes instead of the template's. A new NodeRef member
// needs a line here too.
void CollectionCostumeItem::RemapReferences(const platform::scene::CloneMap& map) {
    icon_.Remap(map);
    selected_.Remap(map);
    deactive_.Remap(map);
    newIcon_.Remap(map);
    button_.Remap(map);
}

// The click listener captures `this`, so a copy must add its own, and it must not hold the
// original's punch tween.
void CollectionCostumeItem::OnCopied(const platform::scene::Component&) {
    punch_ = {};
    listening_ = false;
}

void CollectionCostumeItem::SetData(const core::CostumeData& costume, platform::render::SpriteRef icon, bool owned,
                                    const ClickCallback& callback) {
    // A reused cell comes through here again and again; one listener is enough, and a second would
    // answer each tap twice. The callback of the first call therefore stays in use and later ones
    // are ignored.
    if (!listening_) {
        listening_ = true;
        button_->onClick.AddListener([this, callback] {
            if (callback) callback(*this);
        });
    }
    costumeData_ = costume;
    icon_->SetSprite(std::move(icon));
    icon_->GetNode().SetActive(owned);
    button_->SetInteractable(owned);
    deactive_->SetActive(!owned);
    // Select leaves a locked cell's highlight alone, so one left from the previous costume has to
    // go here.
    if (!owned) selected_->SetActive(false);
}

void CollectionCostumeItem::Select(bool on, std::function<void()> callback, float duration) {
    // The icon is active only on an owned costume, so this keeps the highlight off locked cells.
    if (icon_->GetNode().ActiveSelf()) selected_->SetActive(on);
    punch_.Kill();
    platform::scene::Node& body = *selected_->Parent();
    // A punch killed halfway can leave the body shrunk, and the next one would start from that
    // size.
    body.Rect().localScale = {1, 1, 1};
    if (on && duration > 0) {
        punch_ = NodeTweens::DOPunchScale(body, {-0.3f, -0.3f, 0}, duration, 1, 1)
                     .SetUpdate(true)
                     .OnComplete(std::move(callback));
        return;
    }
    // Without a punch the callback runs before Select returns, also when `on` is false or the cell
    // is locked.
    if (callback) callback();
}

platform::ui::Button& CollectionCostumeItem::Button() const { return *button_.Get(); }
// The state getters read the nodes themselves, so there is no second copy of the state to keep in
// step.
bool CollectionCostumeItem::IsNew() const { return newIcon_->ActiveSelf(); }
void CollectionCostumeItem::SetNew(bool on) { newIcon_->SetActive(on); }
bool CollectionCostumeItem::IsSelected() const { return selected_->ActiveSelf(); }
bool CollectionCostumeItem::IsLocked() const { return deactive_->ActiveSelf(); }
bool CollectionCostumeItem::IsTappable() const { return button_->Interactable(); }

}  // namespace collection
