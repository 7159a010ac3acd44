/*
 * Schedules reminders that repeat daily and hands them to the platform's notification service.
 * ReserveNotification makes sure the channel is registered, reads the clock, builds the
 * notification with MakeNotification, which takes its first firing from FireTime, and sends it on
 * that channel. Calls into the service run inside RunGuarded, so a failure ends in the log and not
 * at the caller.
 */
#include "core/services/LocalNotificationManager.h"

#include <cstdio>

#include "core/text/UtilText.h"
#include "platform/base/Clock.h"
#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/device/Notifications.h"

namespace core {

using platform::DateKind;
using platform::DateTime;
using platform::device::Notifications;

bool LocalNotificationManager::IsGranted() {
    bool granted = false;
    platform::RunGuarded("LocalNotificationManager.IsGranted", [&] { granted = Notifications::Shared().IsGranted(); });
    return granted;
}

void LocalNotificationManager::InitializeIfNeed() {
    if (_isInitialized) return;
    _isInitialized = true;
    // Stays false when the guarded call is cut short, so that case clears the flag just as a
    // refused channel does.
    bool registered = false;
    platform::RunGuarded("LocalNotificationManager.InitializeIfNeed", [&] {
        const platform::Status status = Notifications::Shared().RegisterChannel(
            {.id = std::string(ChannelId), .name = " ", .description = " ", .importance = 4});
        if (!status) platform::Log::Error("LocalNotificationManager: channel not registered: " + status.error());
        registered = status.ok();
    });
    // Tried again at the next reminder.
    if (!registered) _isInitialized = false;
}

// With now at 20:30, 8:00 gives 08:00 tomorrow and 21:00 gives 21:00 today. A now of exactly
// hour:minute:00 still gives today; one second later gives tomorrow.
DateTime LocalNotificationManager::FireTime(DateTime now, int hour, int minute) {
    const DateTime fire = DateTime::FromCivil(now.Year(), now.Month(), now.Day(), hour, minute, 0, DateKind::Local);
    return fire < now ? fire.AddDays(1) : fire;
}

platform::device::Notification LocalNotificationManager::MakeNotification(DateTime now, int hour, int minute) {
    char time[16];
    // Only the minutes are padded: 7 and 5 give "7:05".
    std::snprintf(time, sizeof time, "%d:%02d", hour, minute);
    return {.title = Util::GetLocalizeText("Push", "Push_Title"),
            .text = Util::GetReplaceText(Util::GetLocalizeText("Push", "Push_Text"), "NotificationTime", time),
            .smallIcon = "icon_0",
            .largeIcon = "icon_1",
            .fireTime = FireTime(now, hour, minute),
            .repeatIntervalTicks = DateTime::TicksPerDay};
}

void LocalNotificationManager::ReserveNotification(int hour, int minute) {
    InitializeIfNeed();
    const platform::Clock& clock = platform::Clock::Current();
    platform::Result<DateTime> local = clock.LocalNow();
    // When the local time cannot be read, the UTC time stands in, marked local because FireTime
    // compares it with a local time.
    const DateTime now = local ? local.value() : clock.UtcNow().WithKind(DateKind::Local);
    platform::RunGuarded("LocalNotificationManager.ReserveNotification", [&] {
        platform::Result<int> sent = Notifications::Shared().Send(MakeNotification(now, hour, minute), ChannelId);
        if (!sent) platform::Log::Error("LocalNotificationManager: reminder not scheduled: " + sent.error());
    });
}

// Leaves the channel flag alone, so the next ReserveNotification does not register the channel
// again.
void LocalNotificationManager::RemoveNotification() {
    platform::RunGuarded("LocalNotificationManager.RemoveNotification", [] { Notifications::Shared().CancelAll(); });
}

}  // namespace core
