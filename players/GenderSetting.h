#pragma once

#include <array>
#include <functional>

#include "platform/scene/Component.h"
#include "players/ProfileEdit.h"

namespace platform::ui {
class Label;
class Toggle;
}  // namespace platform::ui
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

// The new player's gender: male, female, other or no answer, one of them on at a time.
class GenderSetting : public platform::scene::Component {
public:
    struct Host {
        std::function<void(bool ok)> hideGenderSetting;
    };

    using GenderToggle = ProfileEdit::GenderToggle;
    // The toggles in the tray's order: male, female, other, no answer.
    static constexpr int ToggleCount = 4;

    static GenderSetting& Create(platform::scene::Node& parent);

    Host host;

    void Init();
    void ResetLocalize();
    // Switches on the toggle of `gender` (PlayerData::GenderMale ... GenderOther; any other
    // value: no answer).
    void Show(std::function<void()> action, int gender = 3);
    void Hide(std::function<void()> action, bool soon = false);
    // PlayerData::GenderMale, GenderFemale or GenderOther by the toggle that is on; GenderHide
    // for no answer.
    int GetGender() const;

    core::UIButton& OkButton() const { return *okButton; }
    core::UIButton& BackButton() const { return *backButton; }
    platform::ui::Toggle& Toggle(GenderToggle which) const { return *toggles[size_t(which)]; }
    const std::array<platform::ui::Label*, ToggleCount>& Labels() const { return labels; }

private:
    core::UIHeading* uiNote = nullptr;
    core::UIButton* okButton = nullptr;
    core::UIButton* backButton = nullptr;
    core::UITray* uiTray = nullptr;
    std::array<platform::ui::Toggle*, ToggleCount> toggles{};
    std::array<platform::ui::Label*, ToggleCount> labels{};
};

}  // namespace players
