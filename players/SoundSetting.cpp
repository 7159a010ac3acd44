/*
 * Builds and runs the panel with the music and effects sliders. Create only makes the nodes; Init
 * must follow before the panel is shown or a slider moved, since it supplies the settings and the
 * SoundLevels object. A slider move goes through SoundLevels, which updates the global record and
 * the mixer, and the level it returns becomes the number beside the slider. Commit then has the
 * record saved.
 */
#include "players/SoundSetting.h"

#include <string>

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "players/Settings.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;

// A level slider across the tray with its number at the right.
platform::ui::Slider& LevelSlider(UiBuilder content, platform::ui::Label*& number) {
    // The content builder is taken by value, and the number label goes back through the reference
    // parameter, as the return value is already used for the slider.
    UiBuilder slider = content.Child("Slider");
    slider.Anchor(Anchor::Left)
        .Pivot(0, 0.5f)
        .Pos(40, 0)
        .Size(420, 40)
        .Image(core::UIStyle::BarSprite, platform::Color::FromRgba255(210, 225, 232))
        .Slider(0, core::GlobalData::MaxSoundLevel, 0, true);
    UiBuilder fill = slider.Child("Fill");
    fill.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .Image(core::UIStyle::BarSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal))
        .NoRaycast();
    UiBuilder handle = slider.Child("Handle");
    handle.Size(64, 64)
        .Image(core::UIStyle::CircleSprite, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexSub))
        .NoRaycast();
    // The slider has to be told which children are its fill and handle; both ignore raycasts, so
    // presses and drags land on the bar itself.
    slider.SliderParts(fill, handle);
    core::UIStyle::Text(content.Child("Number").Anchor(Anchor::Right).Pos(-70, 0).Size(100, 70), "0", 48.0f)
        .NoRaycast()
        .Keep(number);
    return *slider.Get<platform::ui::Slider>();
}

}  // namespace

SoundSetting& SoundSetting::Create(platform::scene::Node& parent) {
    UiBuilder parentBuilder(parent);
    UiBuilder root = SettingsKit::Panel(parentBuilder, "SoundSetting");
    SoundSetting& panel = root.Node().AddComponent<SoundSetting>();
    UiBuilder heading = root.Adopt(core::UIHeading::Create("Heading", ""));
    panel.uiHeading_ = heading.Get<core::UIHeading>();
    panel.bgmTray_ = &SettingsKit::Tray(root, "BgmTray", {640, 200});
    panel.bgmTray_->GetNode().Rect().anchoredPosition = {0, 220};
    panel.bgmSlider_ = &LevelSlider(SettingsKit::TrayContent(*panel.bgmTray_), panel.bgmNumlabel_);
    panel.seTray_ = &SettingsKit::Tray(root, "SeTray", {640, 200});
    panel.seTray_->GetNode().Rect().anchoredPosition = {0, -60};
    panel.seSlider_ = &LevelSlider(SettingsKit::TrayContent(*panel.seTray_), panel.seNumlabel_);
    core::UIButton& ok = SettingsKit::TextButton(root, "Ok", core::UIStyle::ColorIndexNormal, {360, 104});
    ok.GetNode().Rect().anchoredPosition = {0, -400};
    panel.okButton_ = &ok;
    return panel;
}

void SoundSetting::Init(Settings& settings) {
    settings_ = &settings;
    // Must exist before the slider listeners below can run, because they call it without a null
    // test. The save callback looks up the host only when it is called.
    levels_ = std::make_unique<SoundLevels>(
        settings.Host().Global(), [](int32_t level) { core::SoundManager::SetMusicLevel(level); },
        [](int32_t level) { core::SoundManager::SetEffectsLevel(level); }, [this] { (void)settings_->Host().Save(); });
    // OK leaves the closing to Settings instead of hiding the panel here, so that the screen
    // around it can follow.
    okButton_->AddListener([this] { settings_->HideSoundSetting(); });
    bgmSlider_->onValueChanged.AddListener([this](float value) { BgmChanged(value); });
    seSlider_->onValueChanged.AddListener([this](float value) { SeChanged(value); });
    bgmSlider_->SetMaxValue(core::GlobalData::MaxSoundLevel);
    seSlider_->SetMaxValue(core::GlobalData::MaxSoundLevel);
    // The panel starts out hidden, with no action to run and the hide asked for at once.
    Hide({}, true);
}

void SoundSetting::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText("DebugMenu", "SoundSetting"));
    bgmTray_->SetLabel(Util::GetLocalizeText("DebugMenu", "BGMSet"));
    seTray_->SetLabel(Util::GetLocalizeText("DebugMenu", "SESet"));
    okButton_->SetLabel(Util::GetLocalizeText("ReferenceSelect", "OK"));
}

void SoundSetting::Show(std::function<void()> action) {
    uiHeading_->Reset();
    bgmTray_->Reset();
    seTray_->Reset();
    okButton_->Reset();
    const core::GlobalData& global = settings_->Host().Global();
    // Set without notifying, since the listeners would otherwise store the levels and drive the
    // mixer again just because the panel opened. For that reason the number labels are filled in
    // by hand below.
    bgmSlider_->SetValueWithoutNotify(static_cast<float>(global.bgm));
    seSlider_->SetValueWithoutNotify(static_cast<float>(global.se));
    Util::SetText(*bgmNumlabel_, std::to_string(global.bgm));
    Util::SetText(*seNumlabel_, std::to_string(global.se));
    // After the fade, both trays and the heading start together. The OK button waits for the
    // effects tray, and the caller's action is handed to the button's own show, so it comes last.
    // The lambdas are mutable because each moves the action onward.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        bgmTray_->Show({}, ShowDuration);
        uiHeading_->Show({}, ShowDuration);
        seTray_->Show([this,
                       action = std::move(action)]() mutable { okButton_->Show(std::move(action), ShowDuration); },
                      ShowDuration);
    });
}

void SoundSetting::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

// The number shows the level that was stored, not the raw slider value: 3.7 is shown as 3.
void SoundSetting::BgmChanged(float value) { Util::SetText(*bgmNumlabel_, std::to_string(levels_->BgmChanged(value))); }

void SoundSetting::SeChanged(float value) { Util::SetText(*seNumlabel_, std::to_string(levels_->SeChanged(value))); }

// The record already holds the new levels, so all that is left is to write it out.
void SoundSetting::Commit() { levels_->Close(); }

}  // namespace players
