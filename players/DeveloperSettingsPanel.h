#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"

class UIButton;
class UIHeading;
class UISwitchToggle;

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
        Boss, Soon, ShowRatio, TapBrushing, NoFaceTracking, CritterEditor, ShrinkTextHighlight, ForceRatio,
        ForceCritter, SwitchCount
    };

    static DeveloperSettingsPanel& Create(platform::scene::Node& parent);

    void Init(Settings& settings);
    void ResetLocalize();
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);

    UISwitchToggle& SwitchToggle(Switch which) const { return *switches_[which]; }
    platform::ui::InputField& ForceRatioField() const { return *forceRatioField_; }
    platform::ui::InputField& ForceCritterIdField() const { return *forceCritterIdField_; }
    UIButton& SoundButton() const { return *soundButton_; }
    UIButton& BackButton() const { return *backButton_; }

private:
    // The switch's value in the developer settings.
    static bool& Value(core::DeveloperSettings& values, Switch which);

    Settings* settings_ = nullptr;
    UIHeading* uiHeading_ = nullptr;
    std::vector<UISwitchToggle*> switches_;
    std::vector<platform::ui::Label*> switchLabels_;
    platform::ui::InputField* forceRatioField_ = nullptr;
    platform::ui::InputField* forceCritterIdField_ = nullptr;
    UIButton* soundButton_ = nullptr;
    UIButton* deleteAllButton_ = nullptr;
    UIButton* crashDataButton_ = nullptr;
    UIButton* crashBackUpButton_ = nullptr;
    platform::ui::Label* versionLabel_ = nullptr;
    UIButton* backButton_ = nullptr;
};

}  // namespace players
