#pragma once

#include <functional>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/scene/Component.h"
#include "players/NotificationTimeItem.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UITray;
}
namespace core {
class UISwitchToggle;
}

namespace platform::ui {
class Label;
class Toggle;
}  // namespace platform::ui

namespace players {

class SettingsHost;

// The current player's brushing time and photo consent, and the device's reminders: a main
// switch and three daily times with their own switches. Opened from the settings (everything
// can change) or once after the first session (the photo choice shown but fixed). It edits the
// records in memory; the controller saves and reschedules when it closes.
class BrushingSetting : public platform::scene::Component {
public:
    // Between turning the reminders on and asking for the permission.
    static constexpr float PermissionDelay = 0.21f;

    static BrushingSetting& Create(platform::scene::Node& parent);

    void Init(SettingsHost& host);
    void ResetLocalize();
    void Show(std::function<void()> action, bool fromSettings);
    void Hide(std::function<void()> action, bool soon = false);

    // Brings the reminder switch in line with the system permission, and finishes a trip to the
    // system settings (also when the app regains focus).
    void UpdateNotification();
    void GetNotificationTime(int slot);
    void UpdateNotificationTime(platform::DateTime picked);
    void PlayTimeChanged();
    void PhotoChanged();
    void NotificationChanged(bool on);
    bool GetSystemNotificationActive();

    platform::ui::Toggle& PlayTimeToggle(int minutes) const {
        return *playTimeToggles_[static_cast<size_t>(minutes - 1)];
    }
    platform::ui::Toggle& PhotoOnToggle() const { return *photoOnToggle_; }
    platform::ui::Toggle& PhotoOffToggle() const { return *photoOffToggle_; }
    platform::ui::Toggle& NotificationOnToggle() const { return *notificationOnToggle_; }
    platform::ui::Toggle& NotificationOffToggle() const { return *notificationOffToggle_; }
    core::UITray& PhotoTray() const { return *photoTray_; }
    core::UITray& NotificationTimeTray() const { return *notificationTimeTray_; }
    const std::vector<NotificationTimeItem*>& Items() const { return notificationTimeItemList_; }
    core::UIButton& OkButton() const { return *okButton_; }
    bool IsSystemSettingOpened() const { return isSystemSettingOpened_; }

private:
    void RefreshTimeTray();
    void ShowCaution(const char* label, std::function<void()> okAction = {});

    SettingsHost* host_ = nullptr;
    core::UIHeading* uiHeading_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    core::UITray* playTimeTray_ = nullptr;
    std::vector<platform::ui::Toggle*> playTimeToggles_;
    std::vector<platform::ui::Label*> playTimeLabels_;
    core::UITray* photoTray_ = nullptr;
    platform::ui::Toggle* photoOnToggle_ = nullptr;
    platform::ui::Label* photoOnLabel_ = nullptr;
    platform::ui::Toggle* photoOffToggle_ = nullptr;
    platform::ui::Label* photoOffLabel_ = nullptr;
    core::UITray* notificationTray_ = nullptr;
    platform::ui::Toggle* notificationOnToggle_ = nullptr;
    platform::ui::Label* notificationOnLabel_ = nullptr;
    platform::ui::Toggle* notificationOffToggle_ = nullptr;
    platform::ui::Label* notificationOffLabel_ = nullptr;
    core::UITray* notificationTimeTray_ = nullptr;
    platform::scene::Node* notificationTimeContent_ = nullptr;
    std::vector<NotificationTimeItem*> notificationTimeItemList_;
    int timeIdx_ = 0;
    bool isSystemSettingOpened_ = false;
    bool soundsAdded_ = false;
};

}  // namespace players
