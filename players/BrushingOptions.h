#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "platform/base/DateTime.h"

namespace players {

// The brushing settings' rules: the current player's brushing minutes and photo consent, the
// device's reminder switch and its three daily times, and which reminders get scheduled when.
class BrushingOptions {
public:
    struct ReminderTime {
        int32_t slot = 0;
        int32_t hour = 0;
        int32_t minute = 0;
        friend bool operator==(const ReminderTime&, const ReminderTime&) = default;
    };

    // The play-time toggle (1, 2 or 3) shown for a stored value; anything outside shows the first.
    static int32_t PlayTimeToggle(int32_t playMin);
    // The minutes stored when a play-time toggle changes.
    static int32_t PlayMinFromToggles(bool second, bool third);

    // The time tray and the reminder switch show "on" only while reminders are wanted and the
    // system allows them; the stored wish is kept either way.
    static bool RemindersOn(const core::GlobalData& global, bool granted) { return global.notification && granted; }

    // The app regained focus after the user was sent to the system settings to allow
    // reminders: allowed now turns them on; true asks for the "still not allowed" notice.
    static bool ReturnFromSystemSettings(core::GlobalData& global, bool granted);

    // A picked time equal to another slot's (on or off) is refused and nothing changes; the slot's
    // own time may be picked again.
    static bool PickTime(core::GlobalData& global, int32_t slot, int32_t hour, int32_t minute);
    static void SetActive(core::GlobalData& global, int32_t slot, bool on);

    // The row's message label: "Push_Notification_Time_01" .. "_03".
    static std::string RowLabel(int32_t slot);
    // Placeholder values of a row: hour without a leading zero, hour and minute in two digits.
    struct TimeTexts {
        std::string h;
        std::string hh;
        std::string mm;
    };
    static TimeTexts RowTexts(int32_t hour, int32_t minute);
    // The notification's time text: "8:05", "19:30".
    static std::string NotificationTimeText(int32_t hour, int32_t minute);

    // The reminders scheduled after the old ones are cancelled: every slot switched on, while
    // reminders are wanted and granted.
    static std::vector<ReminderTime> Scheduled(const core::GlobalData& global, bool granted);
    // First announcement of a daily reminder: today at hour:minute:00 local time, or tomorrow when
    // that is already past.
    static platform::DateTime FireTime(platform::DateTime localNow, int32_t hour, int32_t minute);
};

}  // namespace players
