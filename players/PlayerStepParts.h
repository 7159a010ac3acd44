#pragma once

#include <string>

#include "platform/base/Math.h"
#include "platform/ui/UiBuilder.h"

namespace platform::ui {
class Label;
class Toggle;
class ToggleGroup;
}  // namespace platform::ui
class UIButton;
class UIHeading;
class UITray;

namespace players {

// The parts the new-player steps (partner, birth date, gender) share, so the three screens look
// and move alike.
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

// A tray of controls (its label tab hidden: the heading says what it asks).
UITray& Tray(platform::ui::UiBuilder& parent, std::string name, platform::Vec2 size, float y);

struct CheckToggle {
    platform::ui::Toggle* toggle = nullptr;
    platform::ui::Label* label = nullptr;
};
// A toggle drawn as a round box that fills when on, with its label to the right.
CheckToggle BuildCheckToggle(platform::ui::UiBuilder& parent, std::string name, platform::Vec2 size, float fontSize,
                             platform::ui::ToggleGroup* group = nullptr);

}  // namespace PlayerStepParts
}  // namespace players
