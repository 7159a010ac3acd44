#pragma once

#include <functional>
#include <string>

#include "platform/ui/UiBuilder.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UITray;
}

namespace players {

// The frame the new-player steps (partner, birth date, gender) share, so the three screens look
// and move alike; their trays and toggles are the settings screens' (SettingsKit).
namespace PlayerStepParts {

constexpr float ShowDuration = 0.3f;
constexpr float HideDuration = 0.2f;

struct Frame {
    platform::ui::UiBuilder root;
    core::UIHeading* heading = nullptr;
    core::UIButton* ok = nullptr;
    core::UIButton* back = nullptr;
};
// The step's root under `parent` (stretched, fading in on "Show" and out on "Hide"), its heading
// bar at the top, its OK button at the bottom (visibly disabled by UIButton::SetActive) and its
// round back button at the bottom left; the content goes between heading and buttons.
Frame Build(platform::scene::Node& parent, const std::string& name);

// Opens a step: its "Show" animations, then heading and tray together, then the buttons; `action`
// runs when the OK button has shown.
void Show(platform::scene::Node& step, core::UIHeading& note, core::UITray& tray, core::UIButton& back,
          core::UIButton& ok, std::function<void()> action);

}  // namespace PlayerStepParts
}  // namespace players
