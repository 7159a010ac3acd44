#pragma once

#include <initializer_list>
#include <string>

#include "platform/base/Math.h"
#include "platform/ui/UiBuilder.h"

namespace core {
class UIButton;
}
namespace core {
class UITray;
}
namespace core {
class UISwitchToggle;
}
namespace core {
class UITextarea;
}

namespace platform::ui {
class Label;
class Toggle;
class ToggleGroup;
}  // namespace platform::ui

// The parts the settings screens share, on the app's style kit: a full-screen panel, the round
// back button, a tray with its label tab, a choice toggle and an on/off switch.
namespace players::SettingsKit {

// The screens' light backdrop.
platform::Color Backdrop();

// A full-screen panel (hidden by its owner's Init) fading in and out as "Show" and "Hide".
platform::ui::UiBuilder Panel(platform::ui::UiBuilder& parent, std::string name, bool backdrop = true);

// The round button with the back arrow, in the normal colour.
core::UIButton& BackButton(platform::ui::UiBuilder& parent, platform::Vec2 position,
                           platform::ui::Anchor anchor = platform::ui::Anchor::BottomLeft);
// A wide palette button with its text kept to one line.
core::UIButton& TextButton(platform::ui::UiBuilder& parent, std::string name, int colorIndex, platform::Vec2 size,
                           float fontSize = 40.0f);

// Keeps a button's label to the button picture's face: inside its rounded ends and above its dark
// lip and shadow, where the text stays readable.
void KeepToFace(platform::ui::Label& label);

// Labels that stand together as a set (a pair of buttons, the choices of one question) read at
// one size: each is fitted to its own box from `maxSize` down, and all take the smallest size.
void FitAsOne(std::initializer_list<platform::ui::Label*> labels, float maxSize);

// A white rounded tray `size` large with a tab label at its top edge; children go into the
// returned tray's content (its node's child "Content").
core::UITray& Tray(platform::ui::UiBuilder& parent, std::string name, platform::Vec2 size);
platform::ui::UiBuilder TrayContent(core::UITray& tray);

// A radio-style toggle: a round mark that fills when on, and its label beside it.
struct Choice {
    platform::ui::Toggle* toggle = nullptr;
    platform::ui::Label* label = nullptr;
};
Choice ChoiceToggle(platform::ui::UiBuilder& parent, std::string name, platform::Vec2 size,
                    platform::ui::ToggleGroup* group, float fontSize = 32.0f);

// The knob switch (ON/OFF), 120 x 56.
core::UISwitchToggle& Switch(platform::ui::UiBuilder& parent, std::string name);

// A scrolling text box `size` large (see UITextarea), anchored at the top of its parent.
core::UITextarea& Textarea(platform::ui::UiBuilder& parent, std::string name, platform::Vec2 size);
// Sizes the text box's shown label to its text, so the whole text scrolls.
void FitTextarea(core::UITextarea& textarea);

// A label that shrinks its text to one line of its width.
void FitText(platform::ui::Label& label, float size);

}  // namespace players::SettingsKit
