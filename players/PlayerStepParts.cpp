#include "players/PlayerStepParts.h"

#include "core/UIButton.h"
#include "core/UIHeading.h"
#include "core/UIStyle.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeProperty.h"
#include "players/SettingsKit.h"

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
    frame.ok = &SettingsKit::TextButton(root, "Ok", UIStyle::ColorIndexNormal, {380, 116}, 46.0f);
    UiBuilder(frame.ok->GetNode()).Anchor(Anchor::Bottom).Pos(0, 130).CanvasGroup();
    frame.back = &SettingsKit::BackButton(root, {36, 140});
    return frame;
}

}  // namespace players::PlayerStepParts
