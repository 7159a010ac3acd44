#pragma once

#include <functional>
#include <memory>

#include "platform/scene/Component.h"
#include "players/SoundLevels.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UITray;
}

namespace platform::ui {
class Label;
class Slider;
}  // namespace platform::ui

namespace players {

class Settings;

// The developer panel's sound levels: a slider for the music and one for the effects, each with
// its level as a number. A move takes effect on the mixer at once; the levels reach the save
// file when the panel closes.
class SoundSetting : public platform::scene::Component {
public:
    static SoundSetting& Create(platform::scene::Node& parent);

    void Init(Settings& settings);
    void ResetLocalize();
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);

    void BgmChanged(float value);
    void SeChanged(float value);
    // Writes the levels (OK or Back).
    void Commit();

    platform::ui::Slider& BgmSlider() const { return *bgmSlider_; }
    platform::ui::Slider& SeSlider() const { return *seSlider_; }
    platform::ui::Label& BgmNumber() const { return *bgmNumlabel_; }
    platform::ui::Label& SeNumber() const { return *seNumlabel_; }
    core::UIButton& OkButton() const { return *okButton_; }

private:
    core::UIHeading* uiHeading_ = nullptr;
    core::UITray* bgmTray_ = nullptr;
    core::UITray* seTray_ = nullptr;
    platform::ui::Label* bgmNumlabel_ = nullptr;
    platform::ui::Label* seNumlabel_ = nullptr;
    platform::ui::Slider* bgmSlider_ = nullptr;
    platform::ui::Slider* seSlider_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    Settings* settings_ = nullptr;
    std::unique_ptr<SoundLevels> levels_;
};

}  // namespace players
