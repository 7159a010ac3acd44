/*
 * Builds and runs a step in which a player's birth date is picked or hidden, writing straight into
 * the PlayerData given to Show. Create makes the controls, Init attaches the button listeners and
 * hides the screen, and Show must follow before a date can be edited. Date and toggle changes both
 * end in UpdateBirthButtonLabel, which sets the button's look and the OK button from birthHide and
 * unsetBirth. That flag belongs to the screen, not the record, so it lasts across showings until a
 * date is picked or ClearBirth is called.
 */
#include "players/BirthSetting.h"

#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/NativeDateTimePicker.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "players/PlayerStepParts.h"
#include "players/ProfileEdit.h"
#include "players/SettingsKit.h"

using platform::scene::Node;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {
BirthSetting& BirthSetting::Create(Node& parent) {
    PlayerStepParts::Frame frame = PlayerStepParts::Build(parent, "BirthSetting");
    UiBuilder& root = frame.root;
    BirthSetting& screen = root.Node().AddComponent<BirthSetting>();
    screen.uiNote = frame.heading;
    screen.okButton = frame.ok;
    screen.backButton = frame.back;

    root.Child("Cake").Pos(0, 300).Size(300, 300).Image("UI/Birthday.png").PreserveAspect().NoRaycast();
    screen.uiTray = &SettingsKit::Tray(root, "Tray", {620, 360});
    screen.uiTray->GetNode().Rect().anchoredPosition = {0, -120};
    UiBuilder content = SettingsKit::TrayContent(*screen.uiTray);
    UiBuilder birth = content.Adopt(core::UIButton::Create("Birth", "", core::UIStyle::ColorIndexWhite, {520, 130}));
    birth.Anchor(Anchor::Top).Pos(0, -40).CanvasGroup();
    screen.birthButton = birth.Get<core::UIButton>();
    screen.birthButton->clickAnimation = false;
    if (platform::ui::Label* label = screen.birthButton->Label()) {
        SettingsKit::KeepToFace(*label);
        label->SetAutoSize(true);
        label->fontSizeMax = 52.0f;
        label->SetFontSize(52.0f);
    }
    SettingsKit::Choice hide = SettingsKit::ChoiceToggle(content, "BirthHide", {ToggleMaxWidth, 80}, nullptr, 32.0f);
    hide.toggle->GetNode().Rect().anchoredPosition = {0, -100};
    screen.birthHideToggle = hide.toggle;
    screen.birthHideLabel = hide.label;
    return screen;
}

// Needs the controls from Create. The listeners look up the host's functions at the time of the
// tap, so host may be filled after Init, and an empty function is skipped. A second call would add
// the listeners again.
void BirthSetting::Init() {
    okButton->AddListener([this] {
        if (host.hideBirthSetting) host.hideBirthSetting(true);
    });
    backButton->AddListener([this] {
        if (host.hideBirthSetting) host.hideBirthSetting(false);
    });
    birthButton->AddListener([this] { OpenDatePicker(); });
    uiTray->SetLabelActive(false);
    ResetLocalize();
    Hide({}, true);
}

void BirthSetting::ResetLocalize() {
    uiNote->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_Create_13"));
    Util::SetText(*birthHideLabel, Util::GetLocalizeText("SaveData", "SaveData_Create_12"));
    okButton->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_Create_07"));
    // The text must be in place first, because the toggle takes its width from the label, up to
    // ToggleMaxWidth.
    Util::ResetToggleSize(*birthHideToggle, *birthHideLabel, ToggleMaxWidth);
    // Init gets here before any Show, when there is no record to take a date from.
    if (_playerData != nullptr) UpdateBirthButtonLabel();
}

void BirthSetting::Show(std::function<void()> action, core::PlayerData& playerData) {
    _playerData = &playerData;
    PlayerStepParts::Show(GetNode(), *uiNote, *uiTray, *backButton, *okButton, std::move(action));

    // The controls take the record at once, while the screen opens; the listeners come last so
    // that setting them makes no sound.
    birthHideToggle->SetIsOnWithoutNotify(playerData.birthHide);
    birthButton->SetActive(!playerData.birthHide);
    Util::AddToggleSound(*birthHideToggle, true);
    UpdateBirthButtonLabel();
    Util::ResetToggleSize(*birthHideToggle, *birthHideLabel, ToggleMaxWidth);
    birthHideToggle->onValueChanged.AddListener([this](bool on) {
        if (_playerData == nullptr) return;
        _playerData->birthHide = on;
        birthButton->SetActive(!on);
        UpdateBirthButtonLabel();
    });
}

void BirthSetting::Hide(std::function<void()> action, bool soon) {
    // Show adds its listener on each showing; left in place, the old one would run beside the new
    // one next time.
    birthHideToggle->onValueChanged.RemoveAllListeners();
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

void BirthSetting::UpdateBirthButtonLabel() {
    if (_playerData == nullptr) return;
    const ProfileEdit::BirthButton look = ProfileEdit::BirthButtonFor(_playerData->birthHide, unsetBirth);
    // keepText leaves the present text alone, so only the alpha and the OK button follow the new
    // state.
    if (!look.keepText)
        birthButton->SetLabel(look.notGiven ? Util::GetLocalizeText("SaveData", "SaveData_Create_14")
                                            : Util::GetBirthString(*_playerData));
    birthButton->SetLabelAlpha(look.alpha);
    okButton->SetActive(look.okActive);
}

// Input is locked while the picker is open, and each way out unlocks it: a picked date, the second
// callback, which leaves the record and unsetBirth alone, or the check after the call. A tap while
// the picker is already showing is ignored, so it neither locks again nor opens another.
void BirthSetting::OpenDatePicker() {
    core::NativeDateTimePicker& picker = core::NativeDateTimePicker::Instance();
    if (_playerData == nullptr || picker.IsShowing()) return;
    if (host.setEnabled) host.setEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    picker.ShowBirthSetting(
        _playerData->birthYear, _playerData->birthMonth, _playerData->birthDay,
        [this](platform::DateTime picked) {
            if (_playerData != nullptr) {
                // Cleared before the label update, which reads it to choose the button's look.
                unsetBirth = false;
                _playerData->birthYear = picked.Year();
                _playerData->birthMonth = picked.Month();
                _playerData->birthDay = picked.Day();
                UpdateBirthButtonLabel();
            }
            if (host.setEnabled) host.setEnabled(true);
        },
        [this] {
            if (host.setEnabled) host.setEnabled(true);
        });
    // A picker that could not open answers nothing: the screen must not stay locked.
    if (!picker.IsShowing() && host.setEnabled) host.setEnabled(true);
}

}  // namespace players
