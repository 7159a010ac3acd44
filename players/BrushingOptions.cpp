/*
 * Turns stored brushing and reminder settings into what is shown and scheduled, and checks a
 * picked time before storing it. The functions keep no state: the caller passes the record and the
 * system's permission. A reminder slot is a zero-based index shared by the record's hour, minute
 * and active lists.
 */
#include "players/BrushingOptions.h"

#include <cstdio>

namespace players {

namespace {

// The slot must lie inside all three lists, which need not be equally long; a negative one is
// refused before the cast to an unsigned type.
bool ValidSlot(const core::GlobalData& global, int32_t slot) {
    return slot >= 0 && static_cast<size_t>(slot) < global.notificationHours.size() &&
           static_cast<size_t>(slot) < global.notificationMinutes.size() &&
           static_cast<size_t>(slot) < global.notificationActives.size();
}

std::string TwoDigits(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

int32_t BrushingOptions::PlayTimeToggle(int32_t playMin) {
    if (playMin == 3) return 3;
    if (playMin == 2) return 2;
    return 1;
}

int32_t BrushingOptions::PlayMinFromToggles(bool second, bool third) {
    if (second) return 2;
    if (third) return 3;
    return 1;
}

bool BrushingOptions::ReturnFromSystemSettings(core::GlobalData& global, bool granted) {
    if (granted) global.notification = true;
    return !granted;
}

// The checks come before the first write, so a refusal leaves the record as it was. With 8:05 in
// slot 0 and 12:00 in slot 1, picking 12:00 for slot 0 returns false, even if slot 1 is off.
bool BrushingOptions::PickTime(core::GlobalData& global, int32_t slot, int32_t hour, int32_t minute) {
    if (!ValidSlot(global, slot) || hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
    for (size_t other = 0; other < global.notificationHours.size() && other < global.notificationMinutes.size();
         ++other) {
        if (static_cast<int32_t>(other) == slot) continue;
        if (global.notificationHours[other] == hour && global.notificationMinutes[other] == minute) return false;
    }
    global.notificationHours[static_cast<size_t>(slot)] = hour;
    global.notificationMinutes[static_cast<size_t>(slot)] = minute;
    return true;
}

void BrushingOptions::SetActive(core::GlobalData& global, int32_t slot, bool on) {
    if (ValidSlot(global, slot)) global.notificationActives[static_cast<size_t>(slot)] = on;
}

std::string BrushingOptions::RowLabel(int32_t slot) { return "Push_Notification_Time_" + TwoDigits(slot + 1); }

BrushingOptions::TimeTexts BrushingOptions::RowTexts(int32_t hour, int32_t minute) {
    return {std::to_string(hour), TwoDigits(hour), TwoDigits(minute)};
}

std::string BrushingOptions::NotificationTimeText(int32_t hour, int32_t minute) {
    return std::to_string(hour) + ":" + TwoDigits(minute);
}

std::vector<BrushingOptions::ReminderTime> BrushingOptions::Scheduled(const core::GlobalData& global, bool granted) {
    std::vector<ReminderTime> times;
    if (!RemindersOn(global, granted)) return times;
    // Ends at the first slot missing from one of the lists.
    for (int32_t slot = 0; ValidSlot(global, slot); ++slot) {
        const auto i = static_cast<size_t>(slot);
        if (global.notificationActives[i])
            times.push_back({slot, global.notificationHours[i], global.notificationMinutes[i]});
    }
    return times;
}

// At 9:30 a reminder for 8:05 falls on tomorrow, one for 19:30 on today. At exactly 8:05:00 the
// one for 8:05 is still today, as only an earlier time moves on.
platform::DateTime BrushingOptions::FireTime(platform::DateTime localNow, int32_t hour, int32_t minute) {
    const platform::DateTime today =
        localNow.Date().AddTicks(hour * platform::DateTime::TicksPerHour + minute * platform::DateTime::TicksPerMinute);
    return today < localNow ? today.AddTicks(platform::DateTime::TicksPerDay) : today;
}

}  // namespace players
