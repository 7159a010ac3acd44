/*
 * Builds the developer panel and ties its controls straight to the shared DeveloperSettings
 * instance, so an edit lands there without an apply step. Create builds the node tree and collects
 * the pointers; Init has to come before Show, because it stores the Settings through which Show
 * and the buttons reach the host. Switch states are read from the settings in Init, while the
 * number fields and the version are filled again on each Show. Labels are created empty and get
 * their words in ResetLocalize.
 */
#include "players/DeveloperSettingsPanel.h"

#include <array>

#include "core/services/DeveloperSettings.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UISwitchToggle.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "players/Settings.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float RowHeight = 74.0f;
constexpr float FirstRowY = 470.0f;
// Indexed by Switch, so the order must match the enum. Each string is both the end of the row's
// node name and the text key in "DebugMenu". A new switch needs an entry here too: with one too
// few, the last element would be a null pointer.
constexpr std::array<const char*, DeveloperSettingsPanel::SwitchCount> SwitchLabels{
    "Boss",       "Soon",        "ShowRatio", "TapBrushing", "NoFaceTracking", "CritterEditor", "ShrinkTextHighlight",
    "ForceRatio", "ForceCritter"};

// Builds the digit box of a row, set in from the right edge to leave room for the switch. It comes
// back without a change listener; Init adds that.
platform::ui::InputField& NumberField(UiBuilder& row) {
    UiBuilder field = row.Child("Field");
    field.Anchor(Anchor::Right)
        .Pos(-220, 0)
        .Size(130, 56)
        .Image(core::UIStyle::ButtonSprite, platform::Color::FromRgba255(244, 248, 250));
    auto& input = field.Node().AddComponent<platform::ui::InputField>();
    UiBuilder text = field.Child("Text");
    text.Anchor(Anchor::Stretch).Size(-20, 0).Label("", 30.0f, core::UIStyle::Ink());
    input.textComponent = text.Get<platform::ui::Label>();
    input.characterLimit = 4;
    // Runs for each added character, and 0 rejects it. Signs, spaces and decimal points therefore
    // cannot be typed, which leaves an empty text or up to four digits, such as "9999".
    input.onValidateInput = [](const std::string&, int, char32_t added) -> char32_t {
        return added >= U'0' && added <= U'9' ? added : 0;
    };
    return input;
}

}  // namespace

DeveloperSettingsPanel& DeveloperSettingsPanel::Create(platform::scene::Node& parent) {
    UiBuilder parentBuilder(parent);
    UiBuilder root = SettingsKit::Panel(parentBuilder, "DeveloperSettings");
    DeveloperSettingsPanel& panel = root.Node().AddComponent<DeveloperSettingsPanel>();
    panel.uiHeading_ = root.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();
    UiBuilder sheet = root.Child("Sheet");
    sheet.Pos(0, 40).Size(660, 1000).Image(core::UIStyle::PanelSprite).NoRaycast();
    for (int i = 0; i < SwitchCount; ++i) {
        UiBuilder row = root.Child(std::string("Row") + SwitchLabels[static_cast<size_t>(i)]);
        // Rows go downwards from FirstRowY: row 0 is at 470, row 1 at 396 and the ninth at 470 -
        // 74 * 8 = -122.
        row.Pos(0, FirstRowY - RowHeight * static_cast<float>(i)).Size(620, RowHeight);
        UiBuilder label = row.Child("Label");
        // Rows from ForceRatio on also hold a number field, so their label is 230 wide instead of
        // 420. This test relies on those switches staying last in the enum.
        label.Anchor(Anchor::Left).Pivot(0, 0.5f).Pos(20, 0).Size(i >= ForceRatio ? 230 : 420, RowHeight);
        core::UIStyle::Text(label, "", 30.0f, core::UIStyle::Ink(), platform::ui::TextAnchor::MiddleLeft).NoRaycast();
        // Labels and toggles are pushed once per row in enum order, so index i means the same
        // switch in both vectors. SwitchToggle and ResetLocalize depend on that.
        panel.switchLabels_.push_back(label.Get<platform::ui::Label>());
        SettingsKit::FitText(*panel.switchLabels_.back(), 30.0f);
        core::UISwitchToggle& toggle = SettingsKit::Switch(row, "Switch");
        toggle.GetNode().Rect().anchoredPosition = {230, 0};
        panel.switches_.push_back(&toggle);
        if (i == ForceRatio) panel.forceRatioField_ = &NumberField(row);
        if (i == ForceCritter) panel.forceCritterIdField_ = &NumberField(row);
    }
    // With nine rows this is 470 - 666 - 30 = -226. The second line of tool buttons is then at
    // -322 and the version at -402, so they move down by themselves when a switch is added.
    const float toolsY = FirstRowY - RowHeight * static_cast<float>(SwitchCount) - 30;
    panel.soundButton_ = &SettingsKit::TextButton(root, "Sound", core::UIStyle::ColorIndexNormal, {290, 80}, 32.0f);
    panel.soundButton_->GetNode().Rect().anchoredPosition = {-155, toolsY};
    panel.deleteAllButton_ =
        &SettingsKit::TextButton(root, "DeleteAll", core::UIStyle::ColorIndexCaution, {290, 80}, 30.0f);
    panel.deleteAllButton_->GetNode().Rect().anchoredPosition = {155, toolsY};
    panel.crashDataButton_ =
        &SettingsKit::TextButton(root, "CrashData", core::UIStyle::ColorIndexCaution, {290, 80}, 30.0f);
    panel.crashDataButton_->GetNode().Rect().anchoredPosition = {-155, toolsY - 96};
    panel.crashBackUpButton_ =
        &SettingsKit::TextButton(root, "CrashBackUp", core::UIStyle::ColorIndexCaution, {290, 80}, 30.0f);
    panel.crashBackUpButton_->GetNode().Rect().anchoredPosition = {155, toolsY - 96};
    UiBuilder version = root.Child("Version");
    version.Pos(0, toolsY - 176).Size(600, 50);
    core::UIStyle::Text(version, "", 26.0f).NoRaycast();
    panel.versionLabel_ = version.Get<platform::ui::Label>();
    panel.backButton_ = &SettingsKit::BackButton(root, {90, 90});
    return panel;
}

// Returns a reference, so one mapping serves both the first read and the later writes in Init.
// ForceCritter and SwitchCount share the return after the switch; SwitchCount is only a count and
// must not be passed as a switch. Without a default case, a compiler can warn about a new enum
// value that has no field here.
bool& DeveloperSettingsPanel::Value(core::DeveloperSettings& values, Switch which) {
    switch (which) {
        case Boss: return values.bossToggle;
        case Soon: return values.soonToggle;
        case ShowRatio: return values.showRatioToggle;
        case TapBrushing: return values.tapBrushingToggle;
        case NoFaceTracking: return values.noFaceTrackingToggle;
        case CritterEditor: return values.showCritterEditorToggle;
        case ShrinkTextHighlight: return values.shrinkTextHighlightToggle;
        case ForceRatio: return values.forceRatioToggle;
        case ForceCritter:
        case SwitchCount: break;
    }
    return values.forceCritterToggle;
}

void DeveloperSettingsPanel::Init(Settings& settings) {
    settings_ = &settings;
    core::DeveloperSettings& values = core::DeveloperSettings::Instance();
    for (int i = 0; i < SwitchCount; ++i) {
        const auto which = static_cast<Switch>(i);
        // The stored value is set before the listener is added, so this first setting cannot write
        // back through it.
        switches_[static_cast<size_t>(i)]->setIsOn(Value(values, which));
        switches_[static_cast<size_t>(i)]->AddListener(
            [which](bool on) { Value(core::DeveloperSettings::Instance(), which) = on; });
    }
    // The text is stored as it stands, not converted, so clearing the field stores an empty string
    // and readers have to handle that.
    forceRatioField_->onValueChanged.AddListener(
        [](const std::string& text) { core::DeveloperSettings::Instance().forceRatioField = text; });
    forceCritterIdField_->onValueChanged.AddListener(
        [](const std::string& text) { core::DeveloperSettings::Instance().forceCritterIdField = text; });
    soundButton_->AddListener([this] { settings_->ShowSoundSetting(); });
    // Turns a SettingsHost method into a button handler that plays the click sound and then calls
    // it. The handler copies the method pointer and the panel pointer, so it stays valid after
    // this local lambda is gone, and the host is looked up only when the button is pressed.
    const auto tool = [this](void (SettingsHost::*run)()) {
        return [this, run] {
            core::SoundManager::Play("Se_Ui_Click01");
            (settings_->Host().*run)();
        };
    };
    deleteAllButton_->AddListener(tool(&SettingsHost::DeleteAllDataAndQuit));
    crashDataButton_->AddListener(tool(&SettingsHost::CrashDataAndQuit));
    crashBackUpButton_->AddListener(tool(&SettingsHost::CrashBackUpDataAndQuit));
    backButton_->AddListener([this] { settings_->HideDeveloperSettings(); });
    Hide({}, true);
}

// Can run again after a language change. The version line is not touched here, as Show composes
// it, so it keeps its old wording until the next Show.
void DeveloperSettingsPanel::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText("DebugMenu", "DebugMenu"));
    for (size_t i = 0; i < switchLabels_.size(); ++i) {
        Util::SetText(*switchLabels_[i], Util::GetLocalizeText("DebugMenu", SwitchLabels[i]));
        switches_[i]->ResetLocalize();
    }
    soundButton_->SetLabel(Util::GetLocalizeText("DebugMenu", "SoundSetting"));
    deleteAllButton_->SetLabel(Util::GetLocalizeText("DebugMenu", "DeleteAllData"));
    crashDataButton_->SetLabel(Util::GetLocalizeText("DebugMenu", "CrashData"));
    crashBackUpButton_->SetLabel(Util::GetLocalizeText("DebugMenu", "CrashBackUpData"));
}

void DeveloperSettingsPanel::Show(std::function<void()> action) {
    uiHeading_->Reset();
    backButton_->Reset();
    const core::DeveloperSettings& values = core::DeveloperSettings::Instance();
    // Filled without notification, since the listeners from Init would only write the same text
    // back to the settings.
    forceRatioField_->SetTextWithoutNotify(values.forceRatioField);
    forceCritterIdField_->SetTextWithoutNotify(values.forceCritterIdField);
    Util::SetText(*versionLabel_, Util::GetReplaceText(Util::GetLocalizeText("DebugMenu", "Version"), "Version",
                                                       settings_->Host().VersionText()));
    // Heading and back button start together once the panel's own animation is done. The caller's
    // action goes with the back button alone. It is moved out of the closure, which is why the
    // lambda is mutable and can hand it on only once.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        uiHeading_->Show({}, ShowDuration);
        backButton_->Show(std::move(action), ShowDuration);
    });
}

void DeveloperSettingsPanel::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

}  // namespace players
