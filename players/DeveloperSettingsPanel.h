#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UISwitchToggle;
}

namespace platform::ui {
class InputField;
class Label;
}  // namespace platform::ui

namespace core {
class DeveloperSettings;
}  // namespace core

namespace players {

class Settings;

// The developer panel of a developer build: the developer switches and number fields the game,
// the album, the costume screen and the text display read, the sound-level panel, the tools
// that damage or delete the save data, and the version. It edits DeveloperSettings::Instance().
class DeveloperSettingsPanel : public platform::scene::Component {
public:
    // The switches in their order on the panel.
    enum Switch {
        Boss,
        Soon,
        ShowRatio,
        TapBrushing,
        NoFaceTracking,
        CritterEditor,
        ShrinkTextHighlight,
        ForceRatio,
        ForceCritter,
        SwitchCount
    };

    static DeveloperSettingsPanel& Create(platform::scene::Node& parent);

    void Init(Settings& settings);
    void ResetLocalize();
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);

    core::UISwitchToggle& SwitchToggle(Switch which) const { return *switches_[which]; }
    platform::ui::InputField& ForceRatioField() const { return *forceRatioField_; }
    platform::ui::InputField& ForceCritterIdField() const { return *forceCritterIdField_; }
    core::UIButton& SoundButton() const { return *soundButton_; }
    core::UIButton& BackButton() const { return *backButton_; }

private:
    // The switch's value in the developer settings.
    static bool& Value(core::DeveloperSettings& values, Switch which);

    Settings* settings_ = nullptr;
    core::UIHeading* uiHeading_ = nullptr;
    std::vector<core::UISwitchToggle*> switches_;
    std::vector<platform::ui::Label*> switchLabels_;
    platform::ui::InputField* forceRatioField_ = nullptr;
    platform::ui::InputField* forceCritterIdField_ = nullptr;
    core::UIButton* soundButton_ = nullptr;
    core::UIButton* deleteAllButton_ = nullptr;
    core::UIButton* crashDataButton_ = nullptr;
    core::UIButton* crashBackUpButton_ = nullptr;
    platform::ui::Label* versionLabel_ = nullptr;
    core::UIButton* backButton_ = nullptr;
};

}  // namespace players
