#pragma once

#include <string>

#include "platform/ui/UiBuilder.h"

class UIButton;
class UIHeading;

namespace players {

// The frame the new-player steps (partner, birth date, gender) share, so the three screens look
// and move alike; their trays and toggles are the settings screens' (SettingsKit).
namespace PlayerStepParts {

constexpr float ShowDuration = 0.3f;
constexpr float HideDuration = 0.2f;

struct Frame {
    platform::ui::UiBuilder root;
    UIHeading* heading = nullptr;
    UIButton* ok = nullptr;
    UIButton* back = nullptr;
};
// The step's root under `parent` (stretched, fading in on "Show" and out on "Hide"), its heading
// bar at the top, its OK button at the bottom (visibly disabled by UIButton::SetActive) and its
// round back button at the bottom left; the content goes between heading and buttons.
Frame Build(platform::scene::Node& parent, const std::string& name);

}  // namespace PlayerStepParts
}  // namespace players
