/*
 * Builds and opens the shared layout of a step screen. Build creates the nodes and returns a Frame
 * of bare pointers into them, so a Frame is usable just as long as those nodes live. Show then
 * chains three stages through completion callbacks: the step's fade, the heading with the tray,
 * and the two buttons.
 */
#include "players/PlayerStepParts.h"

#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/base/WhenAll.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeProperty.h"
#include "players/SettingsKit.h"

using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players::PlayerStepParts {

Frame Build(platform::scene::Node& parent, const std::string& name) {
    UiBuilder root = UiBuilder(parent).Child(name);
    root.Anchor(Anchor::Stretch)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, HideDuration);
    Frame frame{.root = root};
    frame.heading = root.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();
    frame.ok = &SettingsKit::TextButton(root, "Ok", core::UIStyle::ColorIndexNormal, {380, 116}, 46.0f);
    UiBuilder(frame.ok->GetNode()).Anchor(Anchor::Bottom).Pos(0, 130).CanvasGroup();
    frame.back = &SettingsKit::BackButton(root, {36, 140});
    return frame;
}

void Show(platform::scene::Node& step, core::UIHeading& note, core::UITray& tray, core::UIButton& back,
          core::UIButton& ok, std::function<void()> action) {
    // The parts are reset before the fade starts, since their own Show calls come once it has
    // ended.
    note.Reset();
    ok.Reset();
    back.Reset();
    tray.Reset();
    // The parts are the step's own; each completion runs only while the node it animates lives.
    Util::PlayTweenAnimations(step, "Show",
                              [note = &note, tray = &tray, back = &back, ok = &ok,
                               action = std::move(action)]() mutable {
                                  // next must be called twice, once by the tray and once by the
                                  // heading, before the buttons start; another part that calls it
                                  // would need a higher count. The caller's action goes to the OK
                                  // button, while the back button gets an empty callback.
                                  auto next = platform::WhenAll(2, [back, ok, action = std::move(action)]() mutable {
                                      back->Show({}, ShowDuration);
                                      ok->Show(std::move(action), ShowDuration);
                                  });
                                  tray->Show(next, ShowDuration);
                                  note->Show(next, ShowDuration);
                              });
}

}  // namespace players::PlayerStepParts
