/*
 * Runs a settings panel for the brushing minutes, the photo consent and the reminder switch with
 * its times. Create builds the controls, Init stores the host and must come before Show, and Show
 * fills the controls from the host's records and plays the opening. Changes go straight into those
 * records, with BrushingOptions deciding what a choice stores. The reminder switch combines the
 * stored wish with the system's permission, so UpdateNotification has to run again when the
 * permission may have changed. isSystemSettingOpened_ carries a trip to the system settings over
 * to that call.
 */
#include "players/BrushingSetting.h"

#include <memory>
#include <string>

#include "core/data/PlayerData.h"
#include "core/services/LocalNotificationManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/NativeDateTimePicker.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UISwitchToggle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "players/BrushingOptions.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr const char* Document = "BrushYourTeeth";

// A tray holding a group of choice toggles side by side.
UiBuilder ChoiceTray(UiBuilder& root, core::UITray*& tray, const char* name, float y, float height) {
    // tray refers to the panel's own pointer, so this fills the member; the returned content node
    // carries the ToggleGroup that callers fetch with Made.
    tray = &SettingsKit::Tray(root, name, {660, height});
    tray->GetNode().Rect().anchoredPosition = {0, y};
    UiBuilder content = SettingsKit::TrayContent(*tray);
    content.ToggleGroup();
    return content;
}

}  // namespace

BrushingSetting& BrushingSetting::Create(platform::scene::Node& parent) {
    UiBuilder parentBuilder(parent);
    UiBuilder root = SettingsKit::Panel(parentBuilder, "BrushingSetting");
    BrushingSetting& panel = root.Node().AddComponent<BrushingSetting>();
    panel.uiHeading_ = root.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();

    UiBuilder playTime = ChoiceTray(root, panel.playTimeTray_, "PlayTimeTray", 400, 160);
    auto* playGroup = &playTime.Made<platform::ui::ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
        SettingsKit::Choice choice =
            SettingsKit::ChoiceToggle(playTime, "PlayTime" + std::to_string(i + 1), {196, 80}, playGroup);
        choice.toggle->GetNode().Rect().anchoredPosition = {-206.0f + 206.0f * static_cast<float>(i), -6};
        panel.playTimeToggles_.push_back(choice.toggle);
        panel.playTimeLabels_.push_back(choice.label);
    }
    // Builds an On/Off tray and stores its five parts through the references, so the same code
    // serves the photo and the reminder tray. Both toggles join one group.
    const auto pair = [&root](core::UITray*& tray, const char* name, float y, platform::ui::Toggle*& on,
                              platform::ui::Label*& onLabel, platform::ui::Toggle*& off,
                              platform::ui::Label*& offLabel) {
        UiBuilder content = ChoiceTray(root, tray, name, y, 150);
        auto* group = &content.Made<platform::ui::ToggleGroup>();
        SettingsKit::Choice a = SettingsKit::ChoiceToggle(content, "On", {300, 80}, group);
        a.toggle->GetNode().Rect().anchoredPosition = {-160, -6};
        SettingsKit::Choice b = SettingsKit::ChoiceToggle(content, "Off", {300, 80}, group);
        b.toggle->GetNode().Rect().anchoredPosition = {160, -6};
        on = a.toggle;
        onLabel = a.label;
        off = b.toggle;
        offLabel = b.label;
    };
    pair(panel.photoTray_, "PhotoTray", 200, panel.photoOnToggle_, panel.photoOnLabel_, panel.photoOffToggle_,
         panel.photoOffLabel_);
    pair(panel.notificationTray_, "NotificationTray", 10, panel.notificationOnToggle_, panel.notificationOnLabel_,
         panel.notificationOffToggle_, panel.notificationOffLabel_);

    panel.notificationTimeTray_ = &SettingsKit::Tray(root, "NotificationTimeTray", {660, 330});
    panel.notificationTimeTray_->GetNode().Rect().anchoredPosition = {0, -270};
    // Only the container is kept here: the rows depend on the record's slots, and the host is not
    // known until Init, so Show makes them.
    panel.notificationTimeContent_ = &SettingsKit::TrayContent(*panel.notificationTimeTray_).Node();

    panel.okButton_ = &SettingsKit::TextButton(root, "Ok", core::UIStyle::ColorIndexNormal, {360, 104});
    panel.okButton_->GetNode().Rect().anchoredPosition = {0, -520};
    return panel;
}

// The host is kept as a pointer and must outlive the panel's use. The reminder switch is heard
// through its On toggle alone, and the photo toggles are left to Show, because Hide removes their
// listeners.
void BrushingSetting::Init(SettingsHost& host) {
    host_ = &host;
    okButton_->AddListener([this] { host_->HideBrushingSetting(); });
    for (platform::ui::Toggle* toggle : playTimeToggles_)
        toggle->onValueChanged.AddListener([this](bool) { PlayTimeChanged(); });
    notificationOnToggle_->onValueChanged.AddListener([this](bool on) { NotificationChanged(on); });
    Hide({}, true);
}

void BrushingSetting::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText(Document, "Brush_Your_Teeth"));
    okButton_->SetLabel(Util::GetLocalizeText(Document, "Brush_Your_Teeth_01"));
    playTimeTray_->SetLabel(Util::GetLocalizeText(Document, "Play_Time"));
    const char* minutes[] = {"Play_Time_01", "Play_Time_02", "Play_Time_03"};
    for (size_t i = 0; i < playTimeLabels_.size(); ++i)
        Util::SetText(*playTimeLabels_[i], Util::GetLocalizeText(Document, minutes[i]));
    photoTray_->SetLabel(Util::GetLocalizeText(Document, "Photo"));
    Util::SetText(*photoOnLabel_, Util::GetLocalizeText(Document, "Photo_ON"));
    Util::SetText(*photoOffLabel_, Util::GetLocalizeText(Document, "Photo_OFF"));
    notificationTray_->SetLabel(Util::GetLocalizeText(Document, "Push_Notification"));
    Util::SetText(*notificationOnLabel_, Util::GetLocalizeText(Document, "Push_Notification_01"));
    Util::SetText(*notificationOffLabel_, Util::GetLocalizeText(Document, "Push_Notification_02"));
    notificationTimeTray_->SetLabel(Util::GetLocalizeText(Document, "Push_Notification_Time"));
    for (NotificationTimeItem* item : notificationTimeItemList_) item->ResetLocalize();
}

void BrushingSetting::Show(std::function<void()> action, bool fromSettings) {
    GetNode().SetActive(true);
    core::LocalNotificationManager::Instance().InitializeIfNeed();
    uiHeading_->Reset();
    okButton_->Reset();
    playTimeTray_->Reset();
    photoTray_->Reset();
    notificationTray_->Reset();
    notificationTimeTray_->Reset();
    core::GlobalData& global = host_->Global();
    // Rows are made on the first showing, one for each entry of notificationHours, and kept; later
    // showings only refresh them.
    if (notificationTimeItemList_.empty()) {
        for (size_t slot = 0; slot < global.notificationHours.size(); ++slot) {
            NotificationTimeItem& item =
                NotificationTimeItem::Create(*notificationTimeContent_, static_cast<int>(slot));
            // Spreads three rows evenly around -14: slot 0 at Height - 14, slot 1 at -14, slot 2
            // at -Height - 14.
            item.GetNode().Rect().anchoredPosition = {0, NotificationTimeItem::Height -
                                                             NotificationTimeItem::Height * static_cast<float>(slot) -
                                                             14};
            item.Init(
                *host_, [this](int tapped) { GetNotificationTime(tapped); }, static_cast<int>(slot));
            item.ResetLocalize();
            notificationTimeItemList_.push_back(&item);
        }
    }
    for (NotificationTimeItem* item : notificationTimeItemList_) {
        item->ResetTime();
        item->SetActive(global.notificationActives[static_cast<size_t>(item->Index())]);
    }
    UpdateNotification();

    core::PlayerData* player = host_->CurrentPlayer();
    // Without a current player the panel shows the consent as on and one minute, and the change
    // handlers store nothing.
    const bool photo = player == nullptr || player->photo;
    // Removing first keeps a second Show without a Hide from doubling the listener. Only the On
    // toggle gets PhotoChanged, which reads the consent from it.
    photoOnToggle_->onValueChanged.RemoveAllListeners();
    photoOffToggle_->onValueChanged.RemoveAllListeners();
    photoOnToggle_->SetIsOnWithoutNotify(photo);
    photoOffToggle_->SetIsOnWithoutNotify(!photo);
    photoOnToggle_->onValueChanged.AddListener([this](bool) { PhotoChanged(); });
    photoTray_->SetActive(fromSettings);

    // The heading and the first three trays start together; the time tray waits for the reminder
    // tray and OK for the time tray, and action goes to OK's Show as the last step. The lambdas
    // are mutable because each moves action on to the next. The photo sounds are added here on
    // each showing, since Show and Hide clear those toggles' listeners.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        uiHeading_->Show({}, ShowDuration);
        playTimeTray_->Show({}, ShowDuration);
        photoTray_->Show({}, ShowDuration);
        notificationTray_->Show(
            [this, action = std::move(action)]() mutable {
                notificationTimeTray_->Show(
                    [this, action = std::move(action)]() mutable {
                        Util::AddToggleSound(*photoOnToggle_);
                        Util::AddToggleSound(*photoOffToggle_, false, true);
                        okButton_->Show(std::move(action), ShowDuration);
                    },
                    ShowDuration);
            },
            ShowDuration);
    });

    // A stored value outside 1 to 3, say 5, shows the first toggle. It is set without notifying,
    // so the 5 stays in the record until a play-time toggle changes.
    const int shown = BrushingOptions::PlayTimeToggle(player ? player->playMin : 1);
    for (int minutes = 1; minutes <= 3; ++minutes) PlayTimeToggle(minutes).SetIsOnWithoutNotify(minutes == shown);
    // These toggles keep their listeners between showings, so a sound added each time would play
    // several times over.
    if (!soundsAdded_) {
        soundsAdded_ = true;
        for (platform::ui::Toggle* toggle : playTimeToggles_) Util::AddToggleSound(*toggle);
        Util::AddToggleSound(*notificationOnToggle_);
        Util::AddToggleSound(*notificationOffToggle_, false, true);
    }
}

void BrushingSetting::Hide(std::function<void()> action, bool soon) {
    // Ends a pending return from the system settings, so a later UpdateNotification neither turns
    // reminders on for it nor shows the notice. The play-time and reminder listeners stay, as only
    // Init adds them.
    isSystemSettingOpened_ = false;
    photoOnToggle_->onValueChanged.RemoveAllListeners();
    photoOffToggle_->onValueChanged.RemoveAllListeners();
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

bool BrushingSetting::GetSystemNotificationActive() { return host_->NotificationGranted(); }

void BrushingSetting::RefreshTimeTray() {
    notificationTimeTray_->SetActive(BrushingOptions::RemindersOn(host_->Global(), GetSystemNotificationActive()));
}

void BrushingSetting::ShowCaution(const char* label, std::function<void()> okAction) {
    host_->ShowMessageDialog({.str = Util::GetLocalizeText(Document, label),
                              .okAction = std::move(okAction),
                              .buttonMode = core::MessageDialog::ButtonModeOk,
                              .thumbMode = std::string(core::MessageDialog::ThumbModeCaution)});
}

void BrushingSetting::UpdateNotification() {
    core::GlobalData& global = host_->Global();
    // The flag is tested first, so a permission granted without a trip from this panel does not
    // change the stored wish. After a trip, a grant sets the wish to true, so this must run before
    // the switch state is worked out: wish off and permission granted then gives on. Without the
    // grant the notice appears and the state is off.
    if (isSystemSettingOpened_ && BrushingOptions::ReturnFromSystemSettings(global, GetSystemNotificationActive()))
        ShowCaution("Push_Notification_Attention_03");
    isSystemSettingOpened_ = false;
    const bool on = BrushingOptions::RemindersOn(global, GetSystemNotificationActive());
    // A hidden panel only takes the state: its handlers would otherwise ask for the permission
    // and lock the input over whatever screen is in front.
    if (GetNode().ActiveInHierarchy()) {
        notificationOnToggle_->SetIsOn(on);
        notificationOffToggle_->SetIsOn(!on);
    } else {
        notificationOnToggle_->SetIsOnWithoutNotify(on);
        notificationOffToggle_->SetIsOnWithoutNotify(!on);
    }
    notificationTimeTray_->SetActive(on);
}

// Turning on is only a request: input is locked, and after PermissionDelay the permission is asked
// for and read. The wish is stored as true only when it is granted; otherwise the Off toggle is
// set and a dialog leads to the system settings.
void BrushingSetting::NotificationChanged(bool on) {
    if (!on) {
        // Only the user's choice of "off" clears the wish; a switch synced off for a missing
        // permission keeps it.
        if (notificationOffToggle_->IsOn()) {
            host_->Global().notification = false;
            RefreshTimeTray();
        }
        return;
    }
    host_->SetEnabled(false);
    platform::tween::Tweens::DelayedCall(*this, PermissionDelay, [this] {
        core::LocalNotificationManager::Instance().RequestPermission();
        if (GetSystemNotificationActive()) {
            host_->Global().notification = true;
            host_->SetEnabled(true);
            RefreshTimeTray();
            return;
        }
        notificationOffToggle_->SetIsOn(true);
        ShowCaution("Push_Notification_Attention_01", [this] {
            // Set only when the dialog is confirmed, so that UpdateNotification can tell this
            // return from other refreshes.
            isSystemSettingOpened_ = true;
            host_->OpenSystemSettings();
        });
    });
}

void BrushingSetting::PlayTimeChanged() {
    core::PlayerData* player = host_->CurrentPlayer();
    if (player == nullptr) return;
    // Reads the toggles rather than the listener's bool, because one tap can notify from both the
    // toggle going off and the one coming on. With neither 2 nor 3 on, 1 is stored.
    player->playMin = BrushingOptions::PlayMinFromToggles(PlayTimeToggle(2).IsOn(), PlayTimeToggle(3).IsOn());
}

void BrushingSetting::PhotoChanged() {
    if (core::PlayerData* player = host_->CurrentPlayer()) player->photo = photoOnToggle_->IsOn();
}

// The picker answers with a time alone, so timeIdx_ remembers the slot until then. The slot must
// be an index into both the hours and the minutes; the rows take theirs from notificationHours.
// The second callback unlocks the input without touching the record.
void BrushingSetting::GetNotificationTime(int slot) {
    timeIdx_ = slot;
    host_->SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    const core::GlobalData& global = host_->Global();
    // The picker outlives the panel at shutdown: its answer reaches only a living panel.
    std::weak_ptr<const void> alive = LifeToken();
    core::NativeDateTimePicker::Instance().ShowNotificationTimeSetting(
        global.notificationHours[static_cast<size_t>(slot)], global.notificationMinutes[static_cast<size_t>(slot)],
        [this, alive](platform::DateTime picked) {
            if (!alive.expired()) UpdateNotificationTime(picked);
        },
        [this, alive] {
            if (!alive.expired()) host_->SetEnabled(true);
        });
}

void BrushingSetting::UpdateNotificationTime(platform::DateTime picked) {
    if (!BrushingOptions::PickTime(host_->Global(), timeIdx_, picked.Hour(), picked.Minute())) {
        host_->ShowMessageDialog({.str = Util::GetLocalizeText(Document, "Push_Notification_Message"),
                                  .buttonMode = core::MessageDialog::ButtonModeBack,
                                  .thumbMode = std::string(core::MessageDialog::ThumbModeCaution)});
        return;
    }
    // Rows were added in slot order, so timeIdx_ also finds the row; it is refreshed once the
    // record holds the new time.
    notificationTimeItemList_[static_cast<size_t>(timeIdx_)]->ResetTime();
    host_->SetEnabled(true);
}

}  // namespace players
