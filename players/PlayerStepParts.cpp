#include "players/PlayerStepParts.h"

#include "core/UIButton.h"
#include "core/UIHeading.h"
#include "core/UIStyle.h"
#include "core/UIToggleAnimation.h"
#include "core/UITray.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeProperty.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

using platform::Color;
using platform::Vec2;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players::PlayerStepParts {

Frame Build(platform::scene::Node& parent, const std::string& name) {
    UiBuilder root = UiBuilder(parent).Child(name);
    root.Anchor(Anchor::Stretch).CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, HideDuration);
    Frame frame{.root = root};
    frame.heading = root.Adopt(UIHeading::Create("Heading", "")).Get<UIHeading>();

    UiBuilder ok = root.Adopt(UIButton::Create("Ok", "", UIStyle::ColorIndexNormal, {380, 116}));
    ok.Anchor(Anchor::Bottom).Pos(0, 130).CanvasGroup();
    frame.ok = ok.Get<UIButton>();
    UiBuilder back = root.Adopt(UIButton::Create("Back", "", UIStyle::ColorIndexNormal, {96, 96}));
    back.Anchor(Anchor::BottomLeft).Pos(36, 140);
    back.Child("Arrow").Anchor(Anchor::Stretch).Inset(18, 18, 18, 18).Image("Home/Back.png").PreserveAspect()
        .NoRaycast();
    frame.back = back.Get<UIButton>();
    return frame;
}

UITray& Tray(UiBuilder& parent, std::string name, Vec2 size, float y) {
    UiBuilder tray = parent.Child(std::move(name)).Pos(0, y).Size(size.x, size.y)
                         .Image(UIStyle::PanelSprite, Color{1, 1, 1, 0.94f});
    UITray& component = tray.Node().AddComponent<UITray>();
    UiBuilder box = tray.Child("LabelBox").Anchor(Anchor::Top).Pos(0, 30).Size(320, 60)
                        .Image(UIStyle::ButtonSprite, UIStyle::ButtonColor(UIStyle::ColorIndexNormal));
    component.labelBox = box.Get<platform::ui::Image>();
    component.label = &UIStyle::Text(box.Child("Label").Anchor(Anchor::Stretch), "", 30.0f, Color::White())
                           .NoRaycast()
                           .Made<platform::ui::Label>();
    component.content = &tray.Child("Content").Anchor(Anchor::Stretch).CanvasGroup().Made<platform::ui::CanvasGroup>();
    component.SetLabelActive(false);
    return component;
}

CheckToggle BuildCheckToggle(UiBuilder& parent, std::string name, Vec2 size, float fontSize,
                             platform::ui::ToggleGroup* group) {
    const float box = size.y * 0.8f;
    UiBuilder toggle = parent.Child(std::move(name)).Size(size.x, size.y).Image(Color::Clear());
    toggle.Toggle(false, {}, group);
    UiBuilder frame = toggle.Child("Box").Anchor(Anchor::Left).Pivot(0.0f, 0.5f).Size(box, box)
                          .Image(UIStyle::CircleSprite, UIStyle::ButtonColor(UIStyle::ColorIndexNormal)).NoRaycast();
    frame.Child("Hole").Anchor(Anchor::Stretch).Inset(5, 5, 5, 5).Image(UIStyle::CircleSprite).NoRaycast();
    UiBuilder mark = frame.Child("Check").Anchor(Anchor::Stretch).Inset(11, 11, 11, 11)
                         .Image(UIStyle::CircleSprite, UIStyle::ButtonColor(UIStyle::ColorIndexNormal));
    toggle.Check(mark);
    toggle.Node().AddComponent<UIToggleAnimation>();
    CheckToggle parts{.toggle = &toggle.Made<platform::ui::Toggle>()};
    UiBuilder label = toggle.Child("Label").Anchor(Anchor::Stretch).Inset(box + 14.0f, 0, 0, 0);
    UIStyle::Text(label, "", fontSize, UIStyle::Ink(), platform::ui::TextAnchor::MiddleLeft).NoRaycast();
    parts.label = &label.Made<platform::ui::Label>();
    parts.label->SetAutoSize(true);
    parts.label->SetWordWrap(false);
    parts.label->fontSizeMax = fontSize;
    return parts;
}

}  // namespace players::PlayerStepParts
