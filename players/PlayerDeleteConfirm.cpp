/*
 * Builds and fills the dialog that asks before a player is deleted. Show takes a copy of the
 * player's record, fills the labels from it and plays the opening animation. Nothing is deleted
 * here: both buttons report to Settings::HidePlayerDeleteConfirm, with true for OK and false for
 * cancel. Init must come before Show, which finds the catalogue through the Settings it stores.
 */
#include "players/PlayerDeleteConfirm.h"

#include <string>

#include "core/data/Catalogue.h"
#include "core/data/Util.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "players/Settings.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

// Adds a top-anchored label with no text yet; ResetLocalize fills the message and Show the lines
// about the player.
platform::ui::Label& Line(UiBuilder& parent, std::string name, float y, float height, float size) {
    UiBuilder label = parent.Child(std::move(name));
    label.Anchor(Anchor::Top).Pos(0, y).Size(520, height);
    core::UIStyle::Text(label, "", size).NoRaycast();
    return *label.Get<platform::ui::Label>();
}

}  // namespace

PlayerDeleteConfirm& PlayerDeleteConfirm::Create(platform::scene::Node& parent) {
    UiBuilder frame = UiBuilder(parent).Adopt(core::UIStyle::DialogFrame("PlayerDeleteConfirm", 600, 760));
    PlayerDeleteConfirm& confirm = frame.Node().AddComponent<PlayerDeleteConfirm>();
    // DialogFrame has to supply a child named "Dialog", because the result is dereferenced
    // unchecked.
    UiBuilder dialog(*frame.Node().Find("Dialog"));
    UiBuilder icon = dialog.Child("Icon");
    icon.Anchor(Anchor::Top).Pos(0, -50).Size(170, 170).Image(platform::Color::White()).PreserveAspect().NoRaycast();
    confirm.icon_ = icon.Get<platform::ui::Image>();
    confirm.birthLabel_ = &Line(dialog, "Birth", -240, 50, 32.0f);
    SettingsKit::FitText(*confirm.birthLabel_, 32.0f);
    confirm.ageLabel_ = &Line(dialog, "Age", -290, 46, 30.0f);
    SettingsKit::FitText(*confirm.ageLabel_, 30.0f);
    confirm.critterNumLabel_ = &Line(dialog, "Count", -340, 44, 28.0f);
    SettingsKit::FitText(*confirm.critterNumLabel_, 28.0f);
    // The message gets a taller box, 180 against 44 to 50, and is the one line not passed to
    // FitText.
    confirm.messageLabel_ = &Line(dialog, "Message", -470, 180, 32.0f);
    confirm.okButton_ = &SettingsKit::TextButton(dialog, "Ok", core::UIStyle::ColorIndexCaution, {250, 96}, 34.0f);
    // OK and cancel stand 280 apart and are 250 wide, which leaves a gap of 30 between them.
    confirm.okButton_->GetNode().Rect().anchoredPosition = {140, -300};
    confirm.cancelButton_ =
        &SettingsKit::TextButton(dialog, "Cancel", core::UIStyle::ColorIndexWhite, {250, 96}, 34.0f);
    confirm.cancelButton_->GetNode().Rect().anchoredPosition = {-140, -300};
    return confirm;
}

void PlayerDeleteConfirm::Init(Settings& settings) {
    settings_ = &settings;
    okButton_->AddListener([this] { settings_->HidePlayerDeleteConfirm(true); });
    cancelButton_->AddListener([this] { settings_->HidePlayerDeleteConfirm(false); });
    Hide({}, true);
}

void PlayerDeleteConfirm::ResetLocalize() {
    Util::SetText(*messageLabel_, Util::GetLocalizeText("SaveData", "SaveData_Delete_07"));
    okButton_->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_Delete_11"));
    cancelButton_->SetLabel(Util::GetLocalizeText("SaveData", "SaveData_Delete_12"));
}

// Can be called again for another player: each text about the player, the row layout and the
// button state are set anew.
void PlayerDeleteConfirm::Show(const core::PlayerData& player, std::function<void()> action) {
    // Kept as a copy, so GetPlayerData still answers after the caller's record is changed or
    // removed.
    _playerData = player;
    const core::Catalogue& catalogue = settings_->Host().GetCatalogue();
    // The image is touched only when the holder reports success; otherwise it keeps the sprite it
    // had.
    if (iconSprite_.Set(Util::GetPlayerIconSprite(catalogue.GetRosterNumber(player.critterId))))
        icon_->SetSprite(iconSprite_.Get());
    // A hidden birth date also hides the age, which is replaced by a localized "unknown" text.
    const std::string age = player.birthHide ? Util::GetLocalizeText("ReferenceSelect", "Age_Unknown")
                                             : std::to_string(Util::GetAge(player));
    birthLabel_->GetNode().SetActive(!player.birthHide);
    if (!player.birthHide) Util::SetText(*birthLabel_, Util::GetBirthString(player, true));
    // Without the birth line the age moves up to -265, midway between the birth row at -240 and
    // its own place at -290, so no hole is left.
    ageLabel_->GetNode().Rect().anchoredPosition.y = player.birthHide ? -265.0f : -290.0f;
    Util::SetText(*ageLabel_,
                  Util::GetReplaceText(Util::GetLocalizeText("SaveData", "SaveData_Delete_03"), "Age", age));
    Util::SetText(*critterNumLabel_,
                  Util::GetReplaceText(Util::GetLocalizeText("SaveData", "SaveData_04"), "CollectionCritterCount",
                                       std::to_string(core::Catalogue::GetCritterCollectionNumById(&player, 0, 0))));
    // Scale and interactability are restored on each opening, so nothing left from the previous
    // use carries over.
    okButton_->GetNode().Rect().localScale = cancelButton_->GetNode().Rect().localScale = {1, 1, 1};
    okButton_->SetInteractable(true);
    cancelButton_->SetInteractable(true);
    core::SoundManager::Play("Se_Ui_Notice");
    Util::PlayTweenAnimations(GetNode(), "Show", std::move(action));
}

void PlayerDeleteConfirm::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

}  // namespace players
