#pragma once

#include <functional>

#include "core/data/PlayerData.h"
#include "platform/scene/Component.h"
#include "platform/ui/Signal.h"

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

// The new player's birth date: a button showing the date opens the date picker, and a toggle
// keeps the birthday secret. The player goes on only after choosing a date or the secret.
class BirthSetting : public platform::scene::Component {
public:
    struct Host {
        std::function<void(bool ok)> hideBirthSetting;
        std::function<void(bool enabled)> setEnabled;
    };

    // The toggle is as wide as its label, up to this: 220 of a 480-wide design, on our
    // 720-wide canvas.
    static constexpr float ToggleMaxWidth = 330.0f;

    static BirthSetting& Create(platform::scene::Node& parent);

    Host host;

    void Init();
    void ResetLocalize();
    // A new record starts: no date is chosen for it yet.
    void ClearBirth() { unsetBirth = true; }
    // Edits `playerData` in place; it must outlive the screen's showing.
    void Show(std::function<void()> action, core::PlayerData& playerData);
    void Hide(std::function<void()> action, bool soon = false);

    // The birth button: opens the date picker at the record's date.
    void OpenDatePicker();

    bool UnsetBirth() const { return unsetBirth; }
    core::UIButton& OkButton() const { return *okButton; }
    core::UIButton& BackButton() const { return *backButton; }
    core::UIButton& BirthButton() const { return *birthButton; }
    platform::ui::Toggle& BirthHideToggle() const { return *birthHideToggle; }

private:
    void UpdateBirthButtonLabel();

    core::UIHeading* uiNote = nullptr;
    core::UIButton* okButton = nullptr;
    core::UIButton* backButton = nullptr;
    core::UITray* uiTray = nullptr;
    core::UIButton* birthButton = nullptr;
    platform::ui::Toggle* birthHideToggle = nullptr;
    platform::ui::Label* birthHideLabel = nullptr;
    core::PlayerData* _playerData = nullptr;
    bool unsetBirth = true;
};

}  // namespace players
