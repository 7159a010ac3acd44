/*
 * Builds the widgets the settings screens are put together from, each as a small tree of nodes
 * under the caller's builder. A builder function creates the nodes, adds the component, points it
 * at the children it drives and returns it, with texts left empty for the screens to fill in.
 * Labels held to one line go through FitText. FitAsOne and FitTextarea measure the text a label
 * holds at that moment, so they have to run after the texts are set and again whenever these
 * change.
 */
#include "players/SettingsKit.h"

#include <algorithm>

#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UISwitchToggle.h"
#include "core/ui/UITextarea.h"
#include "core/ui/UITray.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeProperty.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"

using platform::Color;
using platform::Vec2;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players::SettingsKit {

namespace {

constexpr float PanelShowDuration = 0.3f;
constexpr float PanelHideDuration = 0.2f;
// Shared by the tray's tab and its content: the tab is moved up by half of this, 28, and the
// content's top inset is the same 28, so changing it moves both together.
constexpr float TabHeight = 56.0f;

}  // namespace

Color Backdrop() { return Color::FromRgba255(236, 246, 252); }

// Only the canvas group's alpha is animated, carried in the first number of each triple. Owners
// play the two animations by the names "Show" and "Hide", so renaming them here breaks the fades.
UiBuilder Panel(UiBuilder& parent, std::string name, bool backdrop) {
    UiBuilder panel = parent.Child(std::move(name));
    panel.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, PanelShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, PanelHideDuration);
    // Without the backdrop the panel gets no image at all, so whatever lies behind it stays
    // visible.
    if (backdrop) panel.Image(Backdrop());
    return panel;
}

// The arrow is inset by 18 on each side, which leaves it a 60 by 60 box in the 96 by 96 button. It
// ignores raycasts so that a press on it reaches the button.
core::UIButton& BackButton(UiBuilder& parent, Vec2 position, Anchor anchor) {
    UiBuilder back = parent.Adopt(core::UIButton::Create("Back", "", core::UIStyle::ColorIndexNormal, {96, 96}));
    back.Anchor(anchor).Pos(position.x, position.y);
    back.Child("Arrow")
        .Anchor(Anchor::Stretch)
        .Inset(18, 18, 18, 18)
        .Image("Home/Back.png")
        .PreserveAspect()
        .NoRaycast();
    return *back.Get<core::UIButton>();
}

core::UIButton& TextButton(UiBuilder& parent, std::string name, int colorIndex, Vec2 size, float fontSize) {
    UiBuilder button = parent.Adopt(core::UIButton::Create(std::move(name), "", colorIndex, size));
    button.CanvasGroup();
    // The label is found by its node name; a button without such a child is returned with no
    // fitting done.
    if (platform::scene::Node* label = button.Node().Find("Label")) {
        // The width is relative to the button's, so -40 leaves 320 for the text of a 360-wide
        // button.
        label->Rect().sizeDelta.x = -40.0f;
        FitText(*label->GetComponent<platform::ui::Label>(), fontSize);
    }
    return *button.Get<core::UIButton>();
}

// The node names matter here: TrayContent finds the place for children by the name "Content". The
// box, the tab and its label all ignore raycasts, so they don't take presses meant for the
// controls inside the tray.
core::UITray& Tray(UiBuilder& parent, std::string name, Vec2 size) {
    UiBuilder tray = parent.Child(std::move(name));
    tray.Size(size.x, size.y);
    core::UITray& component = tray.Node().AddComponent<core::UITray>();
    UiBuilder box = tray.Child("Box");
    box.Anchor(Anchor::Stretch).Size(0, 0).Image(core::UIStyle::PanelSprite).NoRaycast();
    UiBuilder content = tray.Child("Content");
    content.Anchor(Anchor::Stretch).Inset(0, 0, 0, TabHeight * 0.5f).CanvasGroup();
    component.content = &content.Made<platform::ui::CanvasGroup>();
    UiBuilder tab = tray.Child("LabelBox");
    tab.Anchor(Anchor::Top)
        .Pos(0, TabHeight * 0.5f)
        .Size(size.x * 0.7f, TabHeight)
        .Image(core::UIStyle::ButtonSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal))
        .NoRaycast();
    component.labelBox = tab.Get<platform::ui::Image>();
    UiBuilder label = tab.Child("Label");
    label.Anchor(Anchor::Stretch).Size(-30, 0);
    core::UIStyle::Text(label, "", 30.0f, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexWhite)).NoRaycast();
    component.label = label.Get<platform::ui::Label>();
    FitText(*component.label.Get(), 30.0f);
    return component;
}

// The child is dereferenced without a test, so pass only trays that Tray built.
UiBuilder TrayContent(core::UITray& tray) { return UiBuilder(*tray.GetNode().Find("Content")); }

void KeepToFace(platform::ui::Label& label) {
    // Of the 96-pixel picture drawn at its size: the ends' radius, the lip and shadow below, the
    // margin above.
    UiBuilder(label.GetNode()).Inset(24.0f, 14.0f, 24.0f, 4.0f);
}

// Works in two passes, because the common size is known only once each label has been measured.
// With a maxSize of 40 and labels that fit at 40 and 31, both end with a cap of 31.
void FitAsOne(std::initializer_list<platform::ui::Label*> labels, float maxSize) {
    float shared = maxSize;
    for (platform::ui::Label* label : labels) {
        // The cap is raised again before measuring; otherwise a label would still be held to the
        // smaller size of an earlier call and could never grow back after a shorter text.
        label->fontSizeMax = maxSize;
        shared = std::min(shared, label->ResolvedFontSize());
    }
    for (platform::ui::Label* label : labels) label->fontSizeMax = shared;
}

Choice ChoiceToggle(UiBuilder& parent, std::string name, Vec2 size, platform::ui::ToggleGroup* group, float fontSize) {
    UiBuilder node = parent.Child(std::move(name));
    node.Size(size.x, size.y)
        .Image(core::UIStyle::ButtonSprite, Color::FromRgba255(244, 248, 250))
        .Toggle(false, {}, group);
    // Leaves a margin of 10 above and below the ring. In a toggle 80 high the ring is 60 wide and
    // spans 10 to 70, and the label, inset by ring + 22 = 82, starts 12 after it.
    const float ring = size.y - 20.0f;
    UiBuilder mark = node.Child("Ring");
    mark.Anchor(Anchor::Left)
        .Pos(10, 0)
        .Size(ring, ring)
        .Image(core::UIStyle::CircleSprite, Color::FromRgba255(200, 210, 215))
        .NoRaycast();
    UiBuilder dot = mark.Child("Dot");
    dot.Anchor(Anchor::Stretch)
        .Inset(6, 6, 6, 6)
        .Image(core::UIStyle::CircleSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal));
    // Makes the dot the toggle's check mark, so it shows only while the choice is on; the ring
    // around it stays.
    node.Check(dot);
    Choice choice{.toggle = &node.Made<platform::ui::Toggle>()};
    UiBuilder label = node.Child("Label");
    // The text keeps clear of the rounded right end.
    label.Anchor(Anchor::Stretch).Inset(ring + 22, 0, 24, 0);
    core::UIStyle::Text(label, "", fontSize, core::UIStyle::Ink(), platform::ui::TextAnchor::MiddleLeft).NoRaycast();
    choice.label = label.Get<platform::ui::Label>();
    FitText(*choice.label, fontSize);
    return choice;
}

core::UISwitchToggle& Switch(UiBuilder& parent, std::string name) {
    UiBuilder node = parent.Child(std::move(name));
    node.Size(120, 56)
        .Image(core::UIStyle::ButtonSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal))
        .Toggle(false);
    // The knob stops at x = +-30 and the word at -+10: both fit side by side only with the word
    // kept to the free half of the track, so the knob never covers it.
    UiBuilder handle = node.Child("Handle");
    handle.Size(40, 40).Image(core::UIStyle::CircleSprite).NoRaycast();
    UiBuilder label = node.Child("Text");
    // At x = 30 the 40-wide knob covers 10 to 50, while a 38-wide word centred at -10 covers -29
    // to 9. That leaves a gap of 1, so widening either one makes them overlap.
    label.Size(38, 36);
    core::UIStyle::Text(label, "", 20.0f, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexWhite)).NoRaycast();
    FitText(*label.Get<platform::ui::Label>(), 20.0f);
    core::UISwitchToggle& component = node.Node().AddComponent<core::UISwitchToggle>();
    component.handle = &handle.Node();
    component.label = label.Get<platform::ui::Label>();
    return component;
}

core::UITextarea& Textarea(UiBuilder& parent, std::string name, Vec2 size) {
    UiBuilder box = parent.Child(std::move(name));
    box.Anchor(Anchor::Top).Pivot(0.5f, 1.0f).Size(size.x, size.y).Image(core::UIStyle::PanelSprite);
    core::UITextarea& textarea = box.Node().AddComponent<core::UITextarea>();
    textarea.height = static_cast<int>(size.y);
    UiBuilder view = box.Child("Scroll");
    // The inset of 24 on each side narrows the text: a box 640 wide leaves 592 for it.
    view.Anchor(Anchor::Stretch).Inset(24, 24, 24, 24).Image(Color::Clear()).Mask();
    auto& scroll = view.Node().AddComponent<platform::ui::ScrollView>();
    scroll.horizontal = false;
    textarea.scrollView = &scroll;
    const auto label = [&view](const char* labelName) {
        UiBuilder text = view.Child(labelName);
        // The height of 100 is only a starting value, which FitTextarea replaces with the height
        // of the real text.
        text.Anchor(Anchor::StretchTop).Height(100);
        core::UIStyle::Text(text, "", 30.0f, core::UIStyle::Ink(), platform::ui::TextAnchor::UpperLeft).NoRaycast();
        return text.Get<platform::ui::Label>();
    };
    textarea.richTextLabel = label("RichText");
    textarea.systemLabel = label("SystemText");
    return textarea;
}

void FitTextarea(core::UITextarea& textarea) {
    for (platform::ui::Label* label : {textarea.richTextLabel.Get(), textarea.systemLabel.Get()}) {
        // A label that is switched off keeps its old height, so choose which of the two is shown
        // before calling this.
        if (label == nullptr || !label->GetNode().ActiveSelf()) continue;
        // The preferred height depends on where lines wrap, so it is measured at the scroll view's
        // width; 600 stands in when the text box has no scroll view.
        const float width = textarea.scrollView ? textarea.scrollView->GetNode().Rect().Size().x : 600.0f;
        label->GetNode().Rect().sizeDelta.y = label->GetPreferredHeight(width);
    }
}

void FitText(platform::ui::Label& label, float size) {
    label.SetAutoSize(true);
    // With wrapping on, a long text could break into a second line instead of shrinking.
    label.SetWordWrap(false);
    label.fontSizeMax = size;
    label.SetFontSize(size);
}

}  // namespace players::SettingsKit
