/*
 * Builds a tray and drives its opening and its enabled look. Create stores references to the parts
 * it makes, and the setters skip a part whose reference is empty. Show and Reset work on the
 * node's own scale through one shared tween handle, so each stops the other's motion before it
 * starts.
 */
#include "core/ui/UITray.h"

#include "core/text/UtilText.h"
#include "core/ui/UIStyle.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace core {

using platform::Color;
using platform::scene::Node;
using platform::tween::Ease;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

std::unique_ptr<Node> UITray::Create(std::string name, std::string text, platform::Vec2 size) {
    auto node = std::make_unique<Node>(std::move(name));
    UiBuilder tray(*node);
    tray.Size(size.x, size.y).Image(UIStyle::PanelSprite);
    UITray& component = node->AddComponent<UITray>();
    UiBuilder content = tray.Child("Content").Anchor(Anchor::Stretch).CanvasGroup();
    component.content = &content.Made<platform::ui::CanvasGroup>();
    UiBuilder box = tray.Child("LabelBox");
    // The pivot is at half the tab's height, so of its 44 units 22 stand above the panel's top
    // edge and 22 below.
    box.Anchor(Anchor::TopLeft)
        .Pivot(0.0f, 0.5f)
        .Pos(24, 0)
        .Size(size.x * 0.5f, LabelBoxHeight)
        .Image(UIStyle::ButtonSprite, UIStyle::ButtonColor(UIStyle::ColorIndexNormal))
        .NoRaycast();
    component.labelBox = box.Get<platform::ui::Image>();
    UIStyle::Text(box.Child("Label").Anchor(Anchor::Stretch).Inset(16, 0, 16, 0), std::move(text),
                  LabelBoxHeight * 0.55f, UIStyle::ButtonColor(UIStyle::ColorIndexWhite))
        .NoRaycast()
        .Keep(component.label);
    return node;
}

void UITray::SetLabel(std::string text) {
    if (label) Util::SetText(*label.Get(), std::move(text));
}

void UITray::SetLabelActive(bool on) {
    if (labelBox) labelBox->GetNode().SetActive(on);
}

// The node itself stays active; only the controls' group and the tab's colour change. The enabled
// colour repeats the palette's normal entry, which Create uses, so the two must change together.
void UITray::SetActive(bool on) {
    if (content) {
        content->interactable = on;
        content->alpha = on ? 1.0f : 0.1f;
    }
    if (labelBox) labelBox->color = on ? Color::FromRgba255(60, 200, 220) : Color::FromRgba255(185, 235, 245);
}

void UITray::Show(std::function<void()> action, float duration) {
    scale_.Kill();
    // No starting scale is given, so a tray opens from nothing only if Reset has run before.
    scale_ = platform::tween::NodeTweens::DOScale(GetNode(), 1.0f, duration)
                 .SetEase(Ease::OutExpo)
                 .OnComplete(std::move(action));
}

void UITray::Reset() {
    // Without this, a running Show would scale the tray up again.
    scale_.Kill();
    GetNode().Rect().localScale = {0, 0, 0};
}

}  // namespace core
